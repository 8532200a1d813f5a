#pragma once
#include <string>
#include <vector>

#include "core/catalogue/IBuyable.h"
#include "engine/content/DataAsset.h"

namespace engine {
class Template;
struct Sprite;
} // namespace engine

namespace shopfloor {

// The base of every catalogue record that can be ordered on the in-store computer: its id, the
// cardbox it comes in, its object template and picture (found by name below the two base
// folders), its purchase price and how many come in one box.
class GeneralProduct : public engine::DataAsset, public IBuyable {
public:
    static inline const std::string baseProductsPath = "_Prefabs/";
    static inline const std::string baseSpritePath = "_Sprites/";
    static inline const std::string baseTexturesPath = "_Textures/";

    // Unique within its kind.
    int productId = 0;
    engine::Template* cardboxPrefab = nullptr;
    // Below baseProductsPath.
    std::string productPrefabName;
    // Below baseSpritePath.
    std::string spritePathName;
    float unitPrice = 0.99f;
    int boxNumber = 12;

    // Loaded on first use and kept; null (logged by the loader) when it is missing or no template.
    engine::Template* ProductPrefab();
    // Loaded once and kept; null when the picture is missing.
    virtual engine::Sprite* ProductSprite();

    float GetPrice() const override { return unitPrice; }
    float GetBoxPrice() const { return unitPrice * static_cast<float>(boxNumber); }
    int ProductId() const { return productId; }
    engine::Template* CardboxPrefab() const { return cardboxPrefab; }
    int AmountInBox() const { return boxNumber; }
    virtual bool IsUnlocked() const { return true; }
    // The localization key of its name.
    std::string GetName() const override = 0;

    // Editing aid: the asset's name split at blanks; when part substringIndex is an integer it
    // becomes the id.
    void FetchIdFromName(int substringIndex);

protected:
    // The file name of the asset without its folder and extension.
    std::string AssetName() const;
    // The asset's name split at every single blank (consecutive blanks give empty parts).
    std::vector<std::string> NameParts() const;
    static bool ParseInt(const std::string& text, int& value);

    engine::Template* loadedPrefab = nullptr;
    engine::Sprite* productSprite = nullptr;

private:
    bool spriteLoaded_ = false;
};

} // namespace shopfloor
