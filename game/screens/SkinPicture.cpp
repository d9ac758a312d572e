/*
 * Polls until both the body reference and the skin catalogue exist, then sets the sprite once; an
 * empty picture name leaves it alone.
 */
#include "game/screens/SkinPicture.h"

#include "engine/data/ComponentRegistry.h"
#include "game/director/Skins.h"

REGISTER_COMPONENT(SkinPicture, FIELD(body))

void SkinPicture::Update() {
    if (done_ || !body) return;
    Skins* skins = Skins::Instance();
    if (!skins) return;
    done_ = true;
    std::string picture = skins->PictureOf(skins->index_current_skin());
    if (!picture.empty()) body->sprite = picture;
}
