#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/save/DataSaver.h"
#include "core/save/SaveRecords.h"
#include "tests/support/FixtureSaves.h"

namespace shopfloor::testing {

// Two boxes by the starter shelf (which stands at 2.5, 0, 5.73 against the back wall): laundry
// detergent, six to a box, in front of its left end, and cereal, twelve to a box, beside it.
inline const CardboxDatabox kDetergentBox(ProductType::StoreProduct, 20, 6, 1.6f, 0.2f, 4.4f, 0.0f, 0.0f, 0.0f);
inline const CardboxDatabox kCerealBox(ProductType::StoreProduct, 1, 12, 1.0f, 0.2f, 4.4f, 0.0f, 0.0f, 0.0f);

// The first day's fixture: the first save with one design job done (clients come on the timer from
// then on) and the two boxes, then `moreBoxes`; `more` changes it further.
inline std::string FirstDayFixtureSave(const std::function<void(DataSaver&)>& more = {},
                                       const std::vector<CardboxDatabox>& moreBoxes = {}) {
    std::vector<CardboxDatabox> boxes = {kDetergentBox, kCerealBox};
    boxes.insert(boxes.end(), moreBoxes.begin(), moreBoxes.end());
    return FixtureSaveAsTheSaverWritesIt(boxes, [&more](DataSaver& saver) {
        saver.IncreaseDoneDesignsOrdersCount();
        if (more) {
            more(saver);
        }
    });
}

} // namespace shopfloor::testing
