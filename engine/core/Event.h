#pragma once
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace engine {

// A multicast callback. Handlers run in subscription order. A handler may add or remove
// handlers while the event is raised: a removed handler is not called again, an added one waits
// for the next raise. Removal is by the token Add returned, or by object plus member function.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Token Add(Handler handler) {
        Entry e;
        e.token = ++lastToken_;
        e.handler = std::move(handler);
        entries_.push_back(std::move(e));
        return lastToken_;
    }

    template <class T>
    Token Add(T* object, void (T::*method)(Args...)) {
        Entry e;
        e.token = ++lastToken_;
        e.object = object;
        e.method = MethodKey(method);
        e.handler = [object, method](Args... args) { (object->*method)(args...); };
        entries_.push_back(std::move(e));
        return lastToken_;
    }

    void Remove(Token token) {
        RemoveIf([token](const Entry& e) { return e.token == token; }, true);
    }

    // Removes the most recent subscription of this object and method, as a delegate removal does.
    template <class T>
    void Remove(T* object, void (T::*method)(Args...)) {
        const auto key = MethodKey(method);
        RemoveIf([&](const Entry& e) { return e.object == object && e.method == key; }, true);
    }

    // Removes every subscription of the object.
    void RemoveAll(const void* object) {
        RemoveIf([object](const Entry& e) { return e.object == object; }, false);
    }

    void Clear() {
        for (Entry& e : entries_) {
            e.removed = true;
        }
        Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (const Entry& e : entries_) {
            n += e.removed ? 0 : 1;
        }
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Raise(Args... args) {
        ++depth_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].removed) {
                continue;
            }
            // Copy: the handler may remove itself and the vector may grow under us.
            Handler h = entries_[i].handler;
            h(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Raise(args...); }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;

    struct Entry {
        Token token = 0;
        const void* object = nullptr;
        Key method{};
        Handler handler;
        bool removed = false;
    };

    template <class M>
    static Key MethodKey(M method) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &method, sizeof(M));
        return k;
    }

    template <class Pred>
    void RemoveIf(Pred pred, bool onlyLast) {
        for (size_t i = entries_.size(); i-- > 0;) {
            if (!entries_[i].removed && pred(entries_[i])) {
                entries_[i].removed = true;
                if (onlyLast) {
                    break;
                }
            }
        }
        Compact();
    }

    void Compact() {
        if (depth_ == 0) {
            std::erase_if(entries_, [](const Entry& e) { return e.removed; });
        }
    }

    std::vector<Entry> entries_;
    Token lastToken_ = 0;
    int depth_ = 0;
};

} // namespace engine
