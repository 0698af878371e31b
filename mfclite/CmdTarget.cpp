/*
 * Dispatches commands through static message maps, each an entry array ended by a null invoke
 * pointer and linked to its base class's map. FindMessageEntry walks from the most derived map
 * upward, so a derived entry hides a base one and OnCmdMsg runs the first match.
 */
#include "mfclite/MessageMap.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap()
{
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, nullptr}};
    static const AFX_MSGMAP messageMap = {nullptr, &entries[0]};
    return &messageMap;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const
{
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfnInvoke; ++e) {
            if (e->nMessage != nMessage) continue;
            // Only WM_COMMAND entries also match on notification code and control id; other
            // messages match by message alone.
            if (nMessage == WM_COMMAND && (e->nCode != nCode || e->nID != nID)) continue;
            return e;
        }
    }
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode)
{
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, static_cast<UINT>(nCode), nID);
    if (!e) return FALSE;
    // wParam packs the id in the low word and the notification code in the high word.
    AFX_MSGARGS args = {WM_COMMAND, MAKEWPARAM(nID, nCode), 0, nullptr, nullptr, 0};
    e->pfnInvoke(this, args);
    return TRUE;
}
