#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Pages side by side, scrolled by dragging and snapping to a page. The page
// index runs on without bound (it wraps round the pages, a carousel); the page
// shown is the running index modulo the page count.
class PageScroller : public Behaviour, public PointerHandler {
public:
    RectTransform* content = nullptr;  // its children are the pages, in order
    float pageWidth = 1080.0f;         // reference units
    float dragThreshold = 12.0f;       // pixels before a press becomes a drag
    float glideTime = 0.25f;           // seconds (real time) of the snap
    // A release that moved this share of a page goes to the next page that way.
    float flickShare = 0.15f;

    // Raised when a drag is released, with the page it glides to (modulo the count).
    Event<int> onPageReleased;

    int pageCount() const;
    int currentRunningIndex() const { return index_; }
    int currentPage() const;
    // Goes to the running index `page` (gliding unless immediate).
    void MoveToPage(int page, bool immediate);
    float offset() const { return offset_; }  // in reference units
    bool gliding() const { return gliding_; }

    bool WantsDrag() const override { return true; }
    float DragThreshold() const override { return dragThreshold; }
    void OnBeginDrag(const PointerEvent&) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void LateUpdate() override;

private:
    void Layout();
    float Scale() const;
    int index_ = 0;
    float offset_ = 0.0f;
    float dragStartOffset_ = 0.0f;
    bool gliding_ = false;
    float glideFrom_ = 0.0f, glideTo_ = 0.0f;
    double glideStart_ = 0.0;
};

// Clips the drawing and the pointer hits of its subtree to its rectangle.
class RectMask : public Behaviour {};

}  // namespace engine
