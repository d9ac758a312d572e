#pragma once
// The shop: one button per blob skin ("btn_skin_<n>") and per colour theme ("btn_clr_<n>"). An opened item is
// chosen with a tap; a closed one is bought with stars at the price of the next item and chosen at once. A
// marker sits on the chosen skin and one on the chosen theme; the stars saved up towards the next item show
// as "stars/price" and as a bar that grows to that share.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class Shop : public eng::Component {
public:
    eng::Ref<eng::Object> prougress_bar_front;
    eng::Ref<eng::Object> prougress_bar_back;
    eng::Ref<eng::Text> txt_stars;
    eng::AnimationCurve curve_speed_anim_pb = eng::AnimationCurve::EaseInOut(0, 0, 1, 1);
    std::string sp_lock = "icon_lock";
    std::string sp_gift = "icon_gift";
    eng::Ref<eng::Object> icon_selected_themes;
    eng::Ref<eng::Object> icon_selected_skins;
    static constexpr const char* template_name_btn_color_theme = "btn_clr_";
    static constexpr const char* template_name_btn_color_skins = "btn_skin_";
    eng::Ref<eng::Object> targetBtnCurrentColorThemes;
    eng::Ref<eng::Object> targetBtnCurrentSkins;
    static constexpr float dt_anim_updating_pb = 0.9f;
    float dt_anim_updating_pb_current = 0;
    float min_w = 0;
    float max_w = 0;

    enum class Kind { Theme, Skin };
    // The price of the next item; a remote price below 1 counts as 1, so nothing is free and the bar never
    // divides by zero.
    static int64_t Price(int64_t remote);
    int64_t price() const;
    // The item index written after the prefix of a button name, or -1 when it is not a whole number.
    static int ParseIndex(const std::string& name, const std::string& prefix);

    void InitShop();
    void UpdateStarsValue();
    void UpdateIconOfButtons();
    void UpdateSelectedIconsPosition();
    // A tap on an item button.
    void Click(Kind kind, int index, eng::Object& button);

    void Start() override;
    void Update() override;

private:
    struct Item {
        Kind kind;
        int index;
        eng::Ref<eng::Object> button;
    };
    eng::Routine UpdateAnimPB();
    void Refresh(const Item& item);
    bool IsOpened(Kind kind, int index) const;
    void Select(Kind kind, int index, eng::Object& button);
    std::vector<Item> items_;
    eng::RoutineHandle bar_{};
};
