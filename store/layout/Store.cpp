/*
 * Keeps the shop's furniture in four handle lists filled from scene parents and answers client and
 * checkout questions by walking them, skipping handles whose object is gone. Awake fills the lists
 * and subscribes to the load event; the saved state is then applied once, from the event or from
 * Start, whichever comes first. The wall's place is not stored but worked out from the saved count
 * of bought sections, so a purchase must raise that count before it calls UpdateSize. The
 * decoration bonus is a cached sum, so changes to the decoration list have to be followed by a
 * recalculation.
 */
#include "store/layout/Store.h"

// Seams: the sections page of the in-store computer calls CanBuySection before it charges a
// section and OnHotelUpgradeBought after; ClientManager's clients use GetBestCheckout,
// GetAvailableProducts, GetFullCupboardParts, GetChairFurniture and DoorPoint.

#include <algorithm>

#include "core/GameManager.h"
#include "core/catalogue/FurnitureData.h"
#include "core/catalogue/ProductData.h"
#include "core/save/DataSaver.h"
#include "core/ui/MainUIManager.h"
#include "engine/content/Instantiate.h"
#include "engine/content/Registration.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/tween/Tween.h"
#include "store/furniture/DecorationFurniture.h"
#include "store/furniture/Furniture.h"
#include "store/furniture/WorkingChairFurniture.h"
#include "store/layout/Checkout.h"
#include "store/layout/Environment.h"
#include "store/layout/OpenShop.h"
#include "store/layout/SectionData.h"
#include "store/shelves/Cupboard.h"
#include "store/shelves/ShelvesList.h"

namespace shopfloor {

namespace {
// Only the effect of the initialiser matters; the variable is not read here. The four lists,
// opened and loaded are left out of the registration because they are rebuilt at run time.
const auto registration = engine::RegisterComponent<Store>("Store")
                              .Field("CupboardsParent", &Store::CupboardsParent)
                              .Field("CheckoutsParent", &Store::CheckoutsParent)
                              .Field("DecorationsParent", &Store::DecorationsParent)
                              .Field("OtherParent", &Store::OtherParent)
                              .Field("navMeshSurface", &Store::navMeshSurface)
                              .Field("AllSections", &Store::AllSections)
                              .Field("MovableWall", &Store::MovableWall)
                              .Field("BaseWallPos", &Store::BaseWallPos)
                              .Field("NextMovePos", &Store::NextMovePos)
                              .Field("OpenBadge", &Store::OpenBadge)
                              .Field("DoorPoint", &Store::DoorPoint)
                              .Field("storeUpgrades", &Store::storeUpgrades)
                              .Field("houseToInactive", &Store::houseToInactive)
                              .Field("levelToInactiveHouse", &Store::levelToInactiveHouse)
                              .Method("Close", &Store::Close)
                              .Method("UpdateNavmesh", &Store::UpdateNavmesh)
                              .Method("OnHotelUpgradeBought", &Store::OnHotelUpgradeBought)
                              .Method("OnHotelReceptionUpgradeBought", &Store::OnHotelReceptionUpgradeBought);

// Clears before it tests the parent, so a missing parent gives an empty list instead of stale
// entries, and a second call adds no duplicates.
template <class T>
void Fill(std::vector<engine::Handle<T>>& list, engine::Transform* parent) {
    list.clear();
    if (!parent) {
        return;
    }
    for (T* piece : parent->gameObject()->GetComponentsInChildren<T>()) {
        list.emplace_back(piece);
    }
}

template <class T>
bool Contains(const std::vector<engine::Handle<T>>& list, const T* piece) {
    return std::any_of(list.begin(), list.end(), [piece](const engine::Handle<T>& h) { return h.Get() == piece; });
}

// Also drops handles whose object is gone: removing B from [A, gone, B] leaves [A]. With a null
// piece only the emptied handles go.
template <class T>
void Remove(std::vector<engine::Handle<T>>& list, const T* piece) {
    list.erase(std::remove_if(list.begin(), list.end(),
                              [piece](const engine::Handle<T>& h) { return h.Get() == piece || !h; }),
               list.end());
}

// The piece must not be null, as both paths use it. Callers list the piece whether or not it was
// moved, so a missing parent costs only its place in the hierarchy.
void MoveUnder(Furniture* piece, engine::Transform* parent, const char* what) {
    if (!parent) {
        engine::Log::Warning(std::string("Store: no ") + what + "; " + piece->name() + " keeps its parent");
        return;
    }
    piece->transform()->SetParent(parent, true);
}
} // namespace

// ---- Engine calls -----------------------------------------------------------------------------

void Store::Awake() {
    // The lists come before the subscription because the load handler sums the bonus over
    // decorationsFurniture.
    FillLists();
    dataLoadedToken_ = DataSaver::OnDataLoaded.Add([this] { OnDataLoaded(); });
}

void Store::Start() {
    // A store made after the save was loaded has missed the event.
    if (DataSaver* saver = DataSaver::Instance(); saver && saver->IsDataLoaded()) {
        OnDataLoaded();
    }
}

void Store::OnDestroy() {
    // The handler captures this, so it has to be removed before the store goes away. Zero means
    // not subscribed, which makes a second call harmless.
    if (dataLoadedToken_ != 0) {
        DataSaver::OnDataLoaded.Remove(dataLoadedToken_);
        dataLoadedToken_ = 0;
    }
}

void Store::FillLists() {
    Fill(cupboards, CupboardsParent.Get());
    Fill(checkouts, CheckoutsParent.Get());
    Fill(decorationsFurniture, DecorationsParent.Get());
    Fill(otherFurniture, OtherParent.Get());
}

void Store::OnDataLoaded() {
    // Both the event and Start can lead here. The first one wins, and a later load event does not
    // overwrite an open flag changed in the meantime.
    if (loaded) {
        return;
    }
    loaded = true;
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Store: no DataSaver to read the open state");
        return;
    }
    opened = saver->GetShopOpen();
    if (OpenBadge) {
        OpenBadge->ShowOpened(opened);
    } else {
        engine::Log::Warning("Store: no open sign to show the open state");
    }
    GameManager* gm = GameManager::Instance();
    if (MainUIManager* ui = gm ? gm->MainUIManager() : nullptr) {
        ui->InitSections(AllSections);
    }
    // Awake only filled the list, so the multiplier stays at 1 until this first sum.
    CalculateDecorationsIncomeBonus();
}

// ---- Open flag --------------------------------------------------------------------------------

bool Store::IsOpen() const { return opened; }

void Store::SetOpen(bool flag) {
    // Takes effect even without a saver, so the running game follows the flag although nothing is
    // stored. The sign is not touched here; callers turn it themselves, as Close does.
    opened = flag;
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Store: no DataSaver to save the open state");
        return;
    }
    // Written at once when it changes: a flag riding along is lost when the app is killed.
    if (saver->GetShopOpen() != flag) {
        saver->SetShopOpen(flag);
        saver->SaveData();
    }
}

void Store::Close() {
    SetOpen(false);
    if (OpenBadge) {
        OpenBadge->ShowOpened(false);
    }
}

// ---- Checkouts --------------------------------------------------------------------------------

const std::vector<engine::Handle<Checkout>>& Store::GetCheckouts() { return checkouts; }

Checkout* Store::GetBestCheckout(glm::vec3) {
    Checkout* best = nullptr;
    for (const auto& handle : checkouts) {
        Checkout* c = handle.Get();
        // The strict comparison lets the earlier counter win a tie: queues of 3, 1 and 1 give the
        // second counter.
        if (c && (!best || c->GetQueueLength() < best->GetQueueLength())) {
            best = c;
        }
    }
    if (!best || best->HasMaxQueue()) {
        return nullptr;
    }
    return best;
}

void Store::RemoveFromCheckout(StoreClient* client) {
    // There is no early exit, so a client standing in more than one queue leaves each of them.
    for (const auto& handle : checkouts) {
        if (Checkout* c = handle.Get(); c && c->ClientExist(client)) {
            c->RemoveFromQueue(client);
        }
    }
}

// ---- Lookups for clients ----------------------------------------------------------------------

std::vector<ProductData*> Store::GetAvailableProducts() {
    std::vector<ProductData*> products;
    for (const auto& handle : cupboards) {
        Cupboard* unit = handle.Get();
        if (!unit) {
            continue;
        }
        for (ProductData* pd : unit->GetAvailableProducts()) {
            // The search before adding keeps the result distinct and in order: units offering A, B
            // and then B, C give A, B, C.
            if (pd && std::find(products.begin(), products.end(), pd) == products.end()) {
                products.push_back(pd);
            }
        }
    }
    return products;
}

std::vector<ShelvesList*> Store::GetFullCupboardParts() {
    std::vector<ShelvesList*> parts;
    for (const auto& handle : cupboards) {
        if (Cupboard* unit = handle.Get()) {
            for (ShelvesList* part : unit->GetFullParts()) {
                parts.push_back(part);
            }
        }
    }
    return parts;
}

std::vector<WorkingChairFurniture*> Store::GetChairFurniture() {
    std::vector<WorkingChairFurniture*> chairs;
    for (const auto& handle : otherFurniture) {
        // The cast gives null both for an emptied handle and for furniture of another kind, so one
        // test covers both.
        if (auto* chair = dynamic_cast<WorkingChairFurniture*>(handle.Get())) {
            chairs.push_back(chair);
        }
    }
    return chairs;
}

std::vector<Furniture*> Store::GetDecorations() {
    std::vector<Furniture*> pieces;
    for (const auto& handle : decorationsFurniture) {
        if (DecorationFurniture* d = handle.Get()) {
            pieces.push_back(d);
        }
    }
    return pieces;
}

// ---- Layout -----------------------------------------------------------------------------------

void Store::AddNewFurnitureIfNeeded(Furniture* piece) {
    // The type of the piece picks its list, with otherFurniture taking whatever is neither a
    // shelving unit nor a decoration. The Contains tests make a repeated call for a listed piece
    // do nothing.
    if (!piece) {
        return;
    }
    if (auto* unit = dynamic_cast<Cupboard*>(piece)) {
        if (!Contains<Cupboard>(cupboards, unit)) {
            MoveUnder(piece, CupboardsParent.Get(), "CupboardsParent");
            cupboards.emplace_back(unit);
        }
        // Returns even when the unit was listed already; otherwise it would fall through and be
        // added to otherFurniture too.
        return;
    }
    if (auto* decoration = dynamic_cast<DecorationFurniture*>(piece)) {
        if (!Contains<DecorationFurniture>(decorationsFurniture, decoration)) {
            MoveUnder(piece, DecorationsParent.Get(), "DecorationsParent");
            decorationsFurniture.emplace_back(decoration);
            CalculateDecorationsIncomeBonus();
        }
        return;
    }
    if (!Contains<Furniture>(otherFurniture, piece)) {
        MoveUnder(piece, OtherParent.Get(), "OtherParent");
        otherFurniture.emplace_back(piece);
    }
}

// Only takes the piece out of its list; destroying or moving it is left to the caller. A null
// piece fails both casts and merely clears emptied handles from otherFurniture.
void Store::RemoveFurniture(Furniture* piece) {
    if (auto* decoration = dynamic_cast<DecorationFurniture*>(piece)) {
        Remove<DecorationFurniture>(decorationsFurniture, decoration);
        CalculateDecorationsIncomeBonus();
    } else if (auto* unit = dynamic_cast<Cupboard*>(piece)) {
        Remove<Cupboard>(cupboards, unit);
    } else {
        Remove<Furniture>(otherFurniture, piece);
    }
}

// ---- Decorations ------------------------------------------------------------------------------

void Store::CalculateDecorationsIncomeBonus() {
    // Summed afresh each time rather than adjusted, because the stored value is capped. With
    // bonuses of 8, 7 and 9 the stored value is 20; taking away the 9 must give 15, while 20 - 9
    // would give 11.
    int sum = 0;
    for (const auto& handle : decorationsFurniture) {
        DecorationFurniture* d = handle.Get();
        if (d && d->FurnitureData()) {
            sum += d->FurnitureData()->IncomeBonus;
        }
    }
    // A negative sum is stored as 0, so decorations cannot lower the income.
    decorationsIncomeBonus = std::clamp(sum, MinIncomeBonus, MaxIncomeBonus);
}

// The clamp keeps the result between 1.0 and 1.2; a bonus of 15 gives 1.15.
float Store::GetDecorationsIncomeBonusMultiplier() {
    return 1.0f + static_cast<float>(decorationsIncomeBonus) / 100.0f;
}

// ---- Sections ---------------------------------------------------------------------------------

int Store::BoughtSectionsCount() const {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Store: no DataSaver to read the bought sections");
        return 0;
    }
    const int saved = saver->GetStoreEnlargements();
    // Made signed so that a negative saved count compares as negative instead of turning into a
    // huge unsigned number.
    const int authored = static_cast<int>(AllSections.size());
    if (saved > authored) {
        engine::Log::Warning("Store: " + std::to_string(saved) + " sections saved, " + std::to_string(authored) +
                             " authored; the wall stands for " + std::to_string(authored));
        return authored;
    }
    return std::max(saved, 0);
}

glm::vec3 Store::WallTarget(int n) const {
    // Without both markers the answer is where the wall stands now, so UpdateSize leaves it in
    // place.
    if (!BaseWallPos || !NextMovePos) {
        return MovableWall ? MovableWall->position() : glm::vec3(0.0f);
    }
    const glm::vec3 base = BaseWallPos->position();
    // One step is the distance between the two markers, repeated n times. With the base at x = 10
    // and the next position at x = 14, three sections put the wall at 22; none leaves it at the
    // base.
    return base + static_cast<float>(n) * (NextMovePos->position() - base);
}

// Only switches things on or, for the house, off, and does not undo either, so it can be repeated
// for the same or a higher count. A count of 2 shows entries 0 and 1; a count beyond the list
// stops at its end.
void Store::ApplyUpgrades(int n) {
    for (int i = 0; i < n && i < static_cast<int>(storeUpgrades.size()); ++i) {
        if (engine::GameObject* upgrade = storeUpgrades[static_cast<size_t>(i)].Get()) {
            upgrade->SetActive(true);
        }
    }
    // With a level of 3 the house goes at the third section and stays hidden for later ones.
    if (n >= levelToInactiveHouse && houseToInactive) {
        houseToInactive->SetActive(false);
    }
}

// The immediate path puts the wall in place at once and rebuilds the surface only if asked. The
// animated path leaves a copy to sink at the old place and ends in a rebuild from SinkWallCopy
// whatever updateNavMesh says. A missing wall still lets the upgrades show.
void Store::UpdateSize(bool immediate, bool updateNavMesh) {
    const int n = BoughtSectionsCount();
    engine::Transform* wall = MovableWall.Get();
    if (!wall) {
        engine::Log::Error("Store: no MovableWall to move");
        ApplyUpgrades(n);
        return;
    }
    const glm::vec3 target = WallTarget(n);
    if (immediate) {
        wall->SetPosition(target);
        ApplyUpgrades(n);
        if (updateNavMesh) {
            UpdateNavmesh();
        }
        return;
    }
    // The copy has to be made before the real wall moves, since it takes over the old position and
    // rotation.
    engine::GameObject* copy =
        engine::Instantiate(wall->gameObject(), wall->position(), wall->rotation(), wall->parent());
    wall->SetPosition(target);
    ApplyUpgrades(n);
    if (copy) {
        // The delay of 2.0 s and the sinking of 0.7 s end at 2.7 s, just before SinkWallCopy
        // removes the copy at 2.8 s. Lengthening either means raising WallCopyLifetime as well.
        engine::Tween::MoveY(copy->transform(), copy->transform()->position().y - WallSinkDistance, WallSinkDuration)
            .SetDelay(WallSinkDelay);
    }
    // Started even when no copy could be made, because the routine also does the rebuild.
    StartCoroutine(SinkWallCopy(engine::Handle<engine::GameObject>(copy)));
}

// Takes a handle rather than a pointer because the copy may be gone by the time the wait ends.
engine::Routine Store::SinkWallCopy(engine::Handle<engine::GameObject> copy) {
    co_await engine::WaitForSeconds(WallCopyLifetime);
    if (engine::GameObject* go = copy.Get()) {
        engine::Destroy(go);
    }
    UpdateNavmesh();
}

bool Store::CanBuySection(const SectionData* section) const {
    if (!section) {
        return false;
    }
    const int n = BoughtSectionsCount();
    // Section ids count from zero, so the bought count is the id of the next one: with two bought,
    // only id 2 passes. Once all are bought, n equals the list size and the second test refuses.
    return section->sectionId == n && n < static_cast<int>(AllSections.size()) && section->HasEnoughLevel();
}

void Store::OnHotelUpgradeBought() {
    DataSaver* saver = DataSaver::Instance();
    if (!saver) {
        engine::Log::Error("Store: no DataSaver to count the bought section");
        return;
    }
    // The wall never moves past the authored sections: a second purchase of the last one is refused.
    if (saver->GetStoreEnlargements() >= static_cast<int>(AllSections.size())) {
        engine::Log::Warning("Store: every section is bought already; the purchase is refused");
        return;
    }
    // Must come before UpdateSize, which reads the count back from the saver to place the wall.
    saver->IncreaseStoreEnlargements();
    Environment* env = Environment::Instance();
    // The store known to the environment is the one resized; this object stands in only when there
    // is none. The event below is still raised on this object.
    Store* store = env && env->Store ? env->Store.Get() : this;
    store->UpdateSize(false, true);
    // Listeners run while the old wall's copy is still sinking, so they cannot yet count on the
    // rebuilt surface.
    OnNewSectionBought.Raise();
}

void Store::OnHotelReceptionUpgradeBought() { UpdateNavmesh(); }

void Store::UpdateNavmesh() {
    if (!navMeshSurface) {
        engine::Log::Warning("Store: no navigation surface to rebuild");
        return;
    }
    navMeshSurface->BuildNavMesh();
}

// ---- Saving -----------------------------------------------------------------------------------

void Store::SaveData(bool force) {
    // The units go first so that a forced write comes after them. Without force, no write is asked
    // of the saver here.
    for (const auto& handle : cupboards) {
        if (Cupboard* unit = handle.Get()) {
            unit->SaveData(false);
        }
    }
    if (force) {
        if (DataSaver* saver = DataSaver::Instance()) {
            saver->SaveData();
        }
    }
}

void Store::SpawnTestProducts(ProductData* product) {
    if (!product) {
        return;
    }
    // Reads the units from the scene again, so the list is current even if Awake has not run.
    Fill(cupboards, CupboardsParent.Get());
    if (cupboards.empty() || !cupboards.front()) {
        engine::Log::Warning("Store SpawnTestProducts: no shelving unit");
        return;
    }
    cupboards.front()->SpawnOnShelv(product, 1, product->boxNumber);
}

} // namespace shopfloor
