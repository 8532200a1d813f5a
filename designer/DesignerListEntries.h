#pragma once
#include <string>
#include <vector>

#include "engine/content/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

namespace shopfloor {

// The entries of one of the computer's designing lists: one copy of the entry template under
// the parent per record, in order, each initialised with its record. A copy without the entry
// component is skipped; without a parent or a template nothing is made and `view` says so.
template <class Entry, class Record>
std::vector<engine::Handle<Entry>> SpawnListEntries(const std::string& view, engine::ui::RectTransform* parent,
                                                    engine::Template* entryTemplate,
                                                    const std::vector<Record*>& records) {
    std::vector<engine::Handle<Entry>> entries;
    if (!parent || !entryTemplate) {
        engine::Log::Error(view + ": no ProductParent or ProductEntryPrefab for the entries");
        return entries;
    }
    for (Record* record : records) {
        engine::GameObject* go = engine::Instantiate(entryTemplate, parent->transform());
        Entry* entry = go ? go->GetComponent<Entry>() : nullptr;
        if (!entry) {
            continue;
        }
        entry->Init(record);
        entries.emplace_back(entry);
    }
    return entries;
}

} // namespace shopfloor
