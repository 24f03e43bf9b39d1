/*
 * Keeps one scroll offset in reference units and places the pages around it. Drags and MoveToPage
 * change the offset, LateUpdate advances a running glide, and these paths end in Layout, which
 * turns the offset into page positions. OnEndDrag chooses the page to snap to from the offset that
 * OnBeginDrag recorded, then hands over to MoveToPage.
 */
#include "engine/ui/PageScroller.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace engine {

int PageScroller::pageCount() const { return content ? content->childCount() : 0; }

int PageScroller::currentPage() const {
    const int n = pageCount();
    // A C++ remainder keeps the sign of the dividend, so it is folded twice: index -1 of 5 pages
    // gives (-1 + 5) % 5 = 4.
    return n > 0 ? ((index_ % n) + n) % n : 0;
}

float PageScroller::Scale() const {
    const auto* rt = dynamic_cast<const RectTransform*>(transform());
    const Canvas* c = rt ? rt->canvas() : nullptr;
    return c ? c->scaleFactor() : 1.0f;
}

void PageScroller::MoveToPage(int page, bool immediate) {
    index_ = page;
    const float target = static_cast<float>(page) * pageWidth;
    if (immediate) {
        offset_ = target;
        gliding_ = false;
    } else {
        gliding_ = true;
        glideFrom_ = offset_;
        glideTo_ = target;
        glideStart_ = Time::unscaledTime;
    }
    Layout();
}

void PageScroller::OnBeginDrag(const PointerEvent&) {
    gliding_ = false;
    dragStartOffset_ = offset_;
}

void PageScroller::OnDrag(const PointerEvent& e) {
    offset_ -= e.delta.x / Scale();
    Layout();
}

void PageScroller::OnEndDrag(const PointerEvent&) {
    if (pageWidth <= 0.0f) return;
    int page = static_cast<int>(std::lround(offset_ / pageWidth));
    const float moved = offset_ - dragStartOffset_;
    const int startPage = static_cast<int>(std::lround(dragStartOffset_ / pageWidth));
    // A short flick still turns the page: at width 1080 and share 0.15, a drag of 200 rounds back
    // to the start page but exceeds 162, so the page moves on by one.
    if (page == startPage && std::fabs(moved) >= flickShare * pageWidth) page += moved > 0 ? 1 : -1;
    MoveToPage(page, false);
    onPageReleased.Raise(currentPage());
}

void PageScroller::LateUpdate() {
    if (gliding_) {
        const float t = glideTime > 0 ? static_cast<float>((Time::unscaledTime - glideStart_) / glideTime) : 1.0f;
        const float k = 1.0f - std::pow(1.0f - Mathf::Clamp01(t), 3.0f);  // ease out
        offset_ = Mathf::LerpUnclamped(glideFrom_, glideTo_, k);
        if (t >= 1.0f) {
            offset_ = glideTo_;
            gliding_ = false;
        }
    }
    Layout();
}

void PageScroller::Layout() {
    const int n = pageCount();
    if (!content || n == 0 || pageWidth <= 0.0f) return;
    // Each page sits at the copy of its slot nearest to the view, so the pages wrap round.
    const float view = offset_ / pageWidth;
    for (int k = 0; k < n; ++k) {
        auto* page = dynamic_cast<RectTransform*>(content->GetChild(k));
        if (!page) continue;
        // With 5 pages and a view of 4.6, page 0 gets round(0.92) = 1 wrap and sits at slot 5, 0.4
        // pages right of the view.
        const float wraps = n >= 3 ? std::round((view - static_cast<float>(k)) / static_cast<float>(n)) : 0.0f;
        const float slot = static_cast<float>(k) + wraps * static_cast<float>(n);
        page->anchoredPosition.x = (slot - view) * pageWidth;
    }
}

}  // namespace engine
