// CQxBurnDlg: the burn tool's main dialog. It waits for a device with the VID
// and PID of the INI file, accepts it when its chip reports an accepted model,
// lets it be burned when the serial-number rules allow, and shows the device's
// strings, the serial number the next burn writes and the count of burns.
//
// The burn worker thread shares this object with the UI thread: it writes
// m_bBurning and m_bSucceeded, asks the UI thread for its burn's number with a
// synchronous WM_BURN_TAKE_NUMBER and for its message boxes with
// WM_BURN_TELL, moves the progress bar and the Burn button by messages, and
// ends every burn with a synchronous WM_BURN_FINISHED.
//
// While the dialog is busy (a look at the devices or a check, a burn until
// its end has been handled, a message box on screen) a device change is
// noted, not acted on; once it is free again it looks once at the devices
// present then. So a change never interrupts a burn or a check, and none is
// lost.
//
// A device checked before its HID function, which tells its model, has come
// is waited for a while, then refused, and watched until it leaves: whenever
// the function comes it is checked at once (CLateFunctionWait). While more
// than one device of the VID and PID is plugged in, none is burned and the
// status line says so.
//
// A serial number is recorded as used in the INI file before the first word
// of a burn is written, so no crash, pulled device or failed burn can give it
// to a second device: failed burns leave a gap in the sequence, never a
// duplicate.
#pragma once

#include "mfclite/Mfc.h"

#include <atomic>

#include "burntool/BurnSettings.h"
#include "burntool/BoxQueue.h"
#include "burntool/BurnDeviceState.h"
#include "burntool/GivenSerials.h"
#include "burntool/LateFunctionWait.h"
#include "burntool/ToldRefusal.h"
#include "burntool/resource.h"
#include "device/DeviceTree.h"
#include "device/EepromFormat.h"

class CMessageBoxTip;

// Sent by the burn worker after every burn, verified or not: wParam 0, lParam 0.
constexpr UINT WM_BURN_FINISHED = WM_APP + 1;

// Posted to itself when a close was asked for while it could not be carried
// out (a worker had not ended, or one of the dialog's boxes was on screen), so
// it is carried out once it can.
constexpr UINT WM_BURN_CLOSE_PENDING = WM_APP + 2;
// Posted to itself when a verified burn's count could not be written, so the
// operator is told once the worker has returned from its final message.
constexpr UINT WM_BURN_COUNT_NOT_WRITTEN = WM_APP + 3;
// Sent by the burn worker once its image file is read, before it writes a
// word: the dialog records the burn's number (m_strBurnSerial) and returns
// non-zero, or 0 when it could not, having told the operator.
constexpr UINT WM_BURN_TAKE_NUMBER = WM_APP + 4;
// Sent by the burn worker for each of its message boxes (lParam: the
// CWorkerBox), which the dialog shows in turn with its own; the worker waits
// until it has been answered.
constexpr UINT WM_BURN_TELL = WM_APP + 5;
// Posted to itself when a device change noted while it was busy is to be
// looked at once the worker has returned from its final message.
constexpr UINT WM_BURN_LOOK_AGAIN = WM_APP + 6;

// One-shot timer that starts a burn by itself when AutoBurn is on.
constexpr UINT_PTR IDT_AUTOBURN = 2;
constexpr UINT AUTOBURN_DELAY_MS = 500;

class CQxBurnDlg : public CDialog {
public:
    explicit CQxBurnDlg(CWnd* pParent = nullptr);
    ~CQxBurnDlg() override;

    enum { IDD = IDD_QXBURN_DIALOG };

    // Non-zero when a device with the INI file's VID and PID is present and the
    // driver is attached to it; 0 also while the INI paths are unknown.
    int IsDevicePresent();
    // Model check, its message, then the display; only while not connected.
    void CheckDevice();
    // TRUE when a device of an accepted model is attached (HID closed again).
    BOOL VerifyChipModel();
    // Status text, device strings, serial-number checks, progress bar and Burn button.
    void UpdateDeviceState();
    // Sets m_bBurnable, showing at most one message.
    void ValidateSerialNumber();
    // Reads the device's EEPROM into m_DeviceImage and decodes its strings;
    // changes nothing when the EEPROM cannot be read or has no valid header.
    // FALSE when it could not be read.
    BOOL ReadDeviceStrings();

    // The burn: started by the Burn button or the AutoBurn timer, carried out by
    // BurnDevice on a worker thread that BurnThreadProc runs (param: the dialog).
    static DWORD WINAPI BurnThreadProc(LPVOID param);
    void BurnDevice();
    // Puts the serial number (the one recorded for the burn) into the serial
    // field of a 102-byte image.
    void PutSerialNumber(BYTE* image, const CString& strSerial);

    // The INI file and the settings read from it (VID and PID texts, the new
    // serial number, AutoBurn, CheckSN, RollingCode, UpdateCount, the image path).
    CBurnSettings m_Settings;
    // Every serial number recorded as used since the program started.
    CGivenSerials m_GivenSerials;
    // The number recorded for the device held now; forgotten once the dialog
    // lets go of that device.
    CDeviceNumber m_DeviceNumber;
    // The number the last burn writes: set by the UI thread while the worker
    // waits for WM_BURN_TAKE_NUMBER, only read by the worker afterwards.
    CString m_strBurnSerial;
    // The last burn, once verified, is counted: its number has not been
    // counted for its device yet.
    BOOL m_bBurnCounts = FALSE;

    CString m_strStatus;
    CString m_strManufacturer;
    CString m_strProduct;
    CString m_strDeviceSerial;
    CString m_strError;  // the model check's text, shown before "Cannot find the device !!!"

    BOOL m_bConnected = FALSE;  // a device of an accepted model is attached
    BOOL m_bChecking = FALSE;   // CheckDevice runs; device changes are held until it ends
    BOOL m_bBurnable = FALSE;   // the connected device passed the serial-number checks
    // Written by the worker; device changes are held until the burn's end has been handled.
    std::atomic<BOOL> m_bBurning{FALSE};
    BOOL m_bFinished = FALSE;   // a burn ended since the last check: serial colours
    // The last burn was verified; cleared when a burn starts.
    std::atomic<BOOL> m_bSucceeded{FALSE};
    // The connected device's EEPROM could not be read when it was checked.
    BOOL m_bSerialUnreadable = FALSE;
    // More than one device of the VID and PID is present: none is burned,
    // and the status says so.
    BOOL m_bSeveralDevices = FALSE;
    // The last worker's WM_BURN_FINISHED has been handled: it only returns now.
    BOOL m_bBurnFinishHandled = FALSE;
    // A close asked for while a worker had not ended or a warning was on
    // screen (IDOK or IDCANCEL; 0: none); carried out once it can be. No
    // burn starts meanwhile.
    int m_nCloseRequest = 0;
    // One of the boxes, the dialog's or the worker's, is on screen: no burn
    // starts, device changes are held, and a further box waits its turn.
    BOOL m_bWarningShown = FALSE;
    CBoxQueue m_BoxesWaiting;
    // The window is being destroyed while a worker has not ended.
    BOOL m_bDestroying = FALSE;
    // The dialog looks at the devices (the search, a check, what follows).
    BOOL m_bLooking = FALSE;
    // A device change came while the dialog was busy: it looks at the
    // devices once it is free.
    BOOL m_bDeviceChangeHeld = FALSE;
    // The device held is checked again at the next look, as if just plugged
    // in: its number was changed in the INI file since its check.
    BOOL m_bCheckAgain = FALSE;
    // The device the last check looked at (its identity; empty: none found),
    // and whether its HID function was listed then.
    WCHAR m_szCheckedDevice[BURN_DEVICE_PATH_CHARS] = {};
    BOOL m_bCheckedHidListed = FALSE;
    // What the operator was last told of a device's refusal, once per plug.
    CToldRefusal m_ToldRefusal;

    const COLORREF m_crRed = RGB(255, 0, 0);
    const COLORREF m_crOrange = RGB(255, 94, 19);
    const COLORREF m_crGreen = RGB(0, 127, 0);
    const COLORREF m_crBlack = RGB(0, 0, 0);
    const COLORREF m_crGray = RGB(128, 128, 128);

    HANDLE m_hBurnThread = nullptr;  // the last worker; closed when the dialog goes
    HICON m_hIcon;
    CProgressCtrl m_ctrlProgress;
    CMessageBoxTip* m_pTip = nullptr;
    BYTE m_DeviceImage[EEPROM_IMAGE_SIZE] = {};

    // The device checked before its HID function had come: waited for, then
    // watched until it leaves.
    CLateFunctionWait m_LateFunction;

    // The program path the INI paths are built from; empty: this program's own.
    // Tests point it into a folder of their own.
    CString m_strProgramPath;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    // Enter and Escape (and the close box) end the dialog, but not during a burn.
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnBnClickedBurn();
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

    DECLARE_MESSAGE_MAP()

private:
    // A device came or went: looked at now, or noted while the dialog is busy.
    void OnDeviceChange();
    // Whatever Windows told, the device held and the one a refusal was told
    // for may have left: each is let go of as it is found gone, even while
    // the change itself is held.
    void NoteWhatHasLeft(WPARAM wParam, LPARAM lParam);
    // The search again, compared with what the dialog knew.
    void LookAtDevices();
    // Looks at the devices while a change noted meanwhile waits and nothing
    // keeps the dialog busy.
    void LookAgainIfHeld();
    // A look, a check, a burn until its end has been handled, or a box.
    BOOL IsBusy() const;
    // The device found by the search is one whose refusal the operator was
    // told of in this plug, and nothing about it has changed since.
    BOOL IsRefusedAlready() const;
    void OnBurnFinished(WPARAM wParam);
    // Progress bar at its start and Burn enabled for a device ready to burn.
    void ResetBurnControls();
    // The AutoBurn timer, for a connected device that passed the checks.
    void StartAutoBurnTimer();
    // Ends the dialog with nResult once no worker runs and no warning is on screen.
    void EndWhenIdle(int nResult);
    // No worker, check, warning, pending close or second device stands in
    // the way of a burn of the connected device.
    BOOL CanStartBurn() const;
    // WM_BURN_TAKE_NUMBER: the number the running burn writes goes to
    // m_strBurnSerial: the held device's own, or a new one recorded as used
    // in the INI file. FALSE when it cannot be recorded: the operator is
    // told, and Burn and AutoBurn stop for the device.
    BOOL TakeNumberForBurn();
    // A verified burn is counted in UpdateCount, once per device and number.
    void CountVerifiedBurn();
    // After a check: the device held now keeps the number recorded for it,
    // any other device lets that number go.
    void OfferOwnNumber(BOOL bAccepted);
    void TellCountNotWritten();
    // Shows one of the boxes, the dialog's or the worker's (hAnswered, set
    // once it has been answered), one at a time: a further one waits until
    // it is answered, no burn starts meanwhile, and the device changes that
    // came under it are looked at once the dialog is free.
    void Tell(const CString& strText, HANDLE hAnswered = nullptr);
    // The refusal of the device checked, told once per plug: the same text
    // for the same device, still plugged in, is not told again.
    void TellRefusal(const CString& strText);
    // On the worker thread: one of its boxes, through the dialog's turn;
    // returns once it has been answered.
    void TellFromWorker(const char* pszText);
    // The first check, or a device that has come: settings read afresh, the
    // check, then FinishCheck.
    void CheckArrivedDevice();
    // After a check: AutoBurn, or the several-devices warning.
    void FinishCheck();
    // More than one device is present: Burn and AutoBurn stop, the status
    // says so, and the operator is told once.
    void ShowSeveralDevices();
    // The status line as the flags have it now.
    void ShowStatus();
    // "More than one device" while several are present, whichever was
    // checked; otherwise whether a device is connected.
    const char* StatusText() const;
    // After a failed model check: TRUE when the device checked is there but
    // its HID function is not yet, and its wait has not run out; the wait
    // then runs (HID interface arrivals reach the dialog, IDT_LATE_FUNCTION
    // is set) and the check's message is held back. FALSE once it has run
    // out: the device is refused, and watched until its function comes or
    // it leaves. FALSE also when the function is there or no device is: no
    // device is waited for or watched any more.
    BOOL AwaitLateFunction();
    // The wait is over: the device is checked again, as on a device change.
    void OnLateFunctionTimer();
    // No device is waited for or watched: the timer stops, and HID interface
    // arrivals no longer reach the dialog.
    void StopAwaitingFunction();
    // A worker is running or has not yet ended.
    BOOL IsBurnRunning() const;
    // The last worker's thread has not ended (it may still show its message
    // after its burning state is over).
    BOOL IsWorkerAlive() const;
};
