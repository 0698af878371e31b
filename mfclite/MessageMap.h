// Message maps: each class lists the messages it handles; the window's own
// class is searched first, then its bases, each in declaration order, and the
// first matching entry handles the message. A notification listed twice for
// one control therefore reaches its handler once.
#pragma once

#include <windows.h>

#include "mfclite/Object.h"

class CCmdTarget;
class CDC;
class CWnd;

// What a map entry's handler gets; pDC, pWnd and nCtlColor only for WM_CTLCOLOR*.
struct AFX_MSGARGS {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    CDC* pDC;
    CWnd* pWnd;
    UINT nCtlColor;
};

using AFX_PINVOKE = LRESULT (*)(CCmdTarget* pTarget, const AFX_MSGARGS& args);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_*; WM_COMMAND entries also match nCode and nID
    UINT nCode;     // notification code (BN_CLICKED, EN_KILLFOCUS, CBN_SELCHANGE ...)
    UINT nID;       // control or command id
    AFX_PINVOKE pfnInvoke;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Key of ON_WM_CTLCOLOR entries: stands for all seven WM_CTLCOLOR* messages.
constexpr UINT MFC_WM_CTLCOLOR = 0x0019;

#ifndef afx_msg
#define afx_msg
#endif

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    // The first entry for the message in this object's maps, or null.
    const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT nMessage, UINT nCode, UINT nID) const;
    // Runs the WM_COMMAND entry for the command; FALSE when none handles it.
    virtual BOOL OnCmdMsg(UINT nID, int nCode);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

#define DECLARE_MESSAGE_MAP()                                  \
protected:                                                     \
    static const AFX_MSGMAP* GetThisMessageMap();              \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                            \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                       \
    {                                                                                     \
        using ThisClass [[maybe_unused]] = theClass;                                      \
        using TheBaseClass = baseClass;                                                   \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                 \
            {0, 0, 0, nullptr}};                                                          \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &entries[0]}; \
        return &messageMap;                                                               \
    }

// One entry; the handler body sees pThis (the object) and args.
#define MFC_MSG_ENTRY(msg, code, id, ...)                                                 \
    {static_cast<UINT>(msg), static_cast<UINT>(code), static_cast<UINT>(id),              \
     [](CCmdTarget* pTarget, const AFX_MSGARGS& args) -> LRESULT {                        \
         ThisClass* pThis = static_cast<ThisClass*>(pTarget);                             \
         (void)args;                                                                      \
         __VA_ARGS__                                                                      \
     }},

#define MFC_ON_NOTIFY_CODE(code, id, memberFxn) \
    MFC_MSG_ENTRY(WM_COMMAND, code, id, (pThis->*(memberFxn))(); return 0;)

#define ON_COMMAND(id, memberFxn) MFC_ON_NOTIFY_CODE(0, id, memberFxn)
#define ON_BN_CLICKED(id, memberFxn) MFC_ON_NOTIFY_CODE(BN_CLICKED, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) MFC_ON_NOTIFY_CODE(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) MFC_ON_NOTIFY_CODE(EN_CHANGE, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) MFC_ON_NOTIFY_CODE(CBN_SELCHANGE, id, memberFxn)

#define ON_WM_PAINT() MFC_MSG_ENTRY(WM_PAINT, 0, 0, pThis->OnPaint(); return 0;)
#define ON_WM_DESTROY() MFC_MSG_ENTRY(WM_DESTROY, 0, 0, pThis->OnDestroy(); return 0;)
#define ON_WM_CLOSE() MFC_MSG_ENTRY(WM_CLOSE, 0, 0, pThis->OnClose(); return 0;)
#define ON_WM_TIMER() \
    MFC_MSG_ENTRY(WM_TIMER, 0, 0, pThis->OnTimer(static_cast<UINT_PTR>(args.wParam)); return 0;)
#define ON_WM_SYSCOMMAND() \
    MFC_MSG_ENTRY(WM_SYSCOMMAND, 0, 0, pThis->OnSysCommand(static_cast<UINT>(args.wParam), args.lParam); return 0;)
#define ON_WM_QUERYDRAGICON() \
    MFC_MSG_ENTRY(WM_QUERYDRAGICON, 0, 0, return reinterpret_cast<LRESULT>(pThis->OnQueryDragIcon());)
#define ON_WM_CTLCOLOR()                                                                  \
    MFC_MSG_ENTRY(MFC_WM_CTLCOLOR, 0, 0,                                                  \
                  return reinterpret_cast<LRESULT>(pThis->OnCtlColor(args.pDC, args.pWnd, args.nCtlColor));)
