/*
 * Keeps the list of enabled graphics, fills draw items for images and text, and combines
 * CanvasGroup settings up the hierarchy. Each graphic remembers its index in the list, so leaving
 * it takes constant time. OnEnable adds the entry; OnDisable or the destructor removes it.
 */
#include "ui/Graphic.h"

#include "core/GameObject.h"
#include "ui/CanvasGroup.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"
#include "ui/UiDrawList.h"

namespace rb {

RectTransform* Graphic::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

void Graphic::Awake() {
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

namespace {
std::vector<Graphic*>& Enabled() {
    static std::vector<Graphic*> graphics;
    return graphics;
}
}  // namespace

const std::vector<Graphic*>& Graphic::AllEnabled() {
    return Enabled();
}

void Graphic::OnEnable() {
    if (listed == kNotListed) {
        listed = Enabled().size();
        Enabled().push_back(this);
    }
    if (target) NoteUiChange();
}

void Graphic::OnDisable() {
    Unlist();
    if (target) NoteUiChange();
}

Graphic::~Graphic() {
    Unlist();
    if (target) NoteUiChange();
}

// Moves the last entry into the gap and updates its index: removing A from [A, B, C] leaves [C, B]
// with C.listed = 0. The guard lets the destructor follow OnDisable without removing anything
// twice.
void Graphic::Unlist() {
    if (listed == kNotListed) return;
    std::vector<Graphic*>& all = Enabled();
    all[listed] = all.back();
    all[listed]->listed = listed;
    all.pop_back();
    listed = kNotListed;
}

void Image::FillDrawItem(UiDrawItem& item) const {
    item.kind = UiDrawItem::Kind::Image;
    item.sprite = sprite();
    item.imageType = imageType;
    item.fillMethod = method;
    // A Simple image reports a full 1, whatever amount was set on it.
    item.fillAmount = imageType == Type::Filled ? amount : 1.0f;
    item.fillOrigin = origin;
    item.fillClockwise = clockwise;
    item.preserveAspect = keepAspect;
}

void Text::FillDrawItem(UiDrawItem& item) const {
    item.kind = UiDrawItem::Kind::Text;
    item.text = content;
    item.alignment = anchor;
    item.bold = isBold;
    // Pixels: the canvas scale and the element's own scale are both in the lossy scale.
    item.fontSizePixels = size * std::fabs(transform().lossyScale().y);
}

CanvasGroup::Effect CanvasGroup::EffectAt(const GameObject& go) {
    Effect e;
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            e.alpha *= g->a;
            e.interactable = e.interactable && g->canInteract;
            e.blocksRaycasts = e.blocksRaycasts && g->blocks;
            stop = stop || g->ignoreParents;
        }
        // Tested after the inner loop, so all enabled groups on the same object count; only those
        // on ancestors are cut off.
        if (stop) break;
    }
    return e;
}

}  // namespace rb
