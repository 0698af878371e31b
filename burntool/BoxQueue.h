// The message boxes of the burn dialog and of its worker that wait for the
// one on screen to be answered, in the order they were asked for. Lives on
// the UI thread.
#pragma once

#include "mfclite/CString.h"

#include <windows.h>

#include <deque>

struct CQueuedBox {
    CString text;
    // Set once the box has been answered (or will never be shown); null when
    // nobody waits for it.
    HANDLE hAnswered = nullptr;
};

class CBoxQueue {
public:
    BOOL IsEmpty() const { return m_boxes.empty(); }
    void Push(const CString& text, HANDLE hAnswered) { m_boxes.push_back(CQueuedBox{text, hAnswered}); }
    CQueuedBox Pop()
    {
        CQueuedBox box = m_boxes.front();
        m_boxes.pop_front();
        return box;
    }
    // The dialog goes: whoever waits for a box still to come waits no more.
    void ReleaseAll()
    {
        for (const CQueuedBox& box : m_boxes) {
            if (box.hAnswered) ::SetEvent(box.hAnswered);
        }
        m_boxes.clear();
    }

private:
    std::deque<CQueuedBox> m_boxes;
};
