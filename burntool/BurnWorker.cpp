// CQxBurnDlg: starting a burn (the Burn button, the AutoBurn timer) and the
// burn itself, which runs on a worker thread of its own so the dialog keeps
// painting while the EEPROM's pauses pass.
//
// The worker shares this object with the UI thread. It writes only the two
// atomic flags m_bBurning and m_bSucceeded, reads the serial number the UI
// thread records for it while it waits in WM_BURN_TAKE_NUMBER, and reaches
// the dialog's windows by their handles only: the Win32 calls it makes on
// them (PBM_SETPOS, EnableWindow, ShowWindow) are carried out by the UI
// thread while the worker waits, and its message boxes are shown by the UI
// thread in turn with the dialog's own (WM_BURN_TELL).
#include "burntool/QxBurnDlg.h"

#include <cstring>

#include "burntool/BurnDeviceAccess.h"
#include "burntool/MessageBoxTip.h"
#include "device/Descriptor.h"
#include "device/sys.h"

namespace {

constexpr char kFileInvalid[] = "BIN file is invalid.\r\n\r\n Please check ini setting-[BurnfileName].";
constexpr char kFileSizeWrong[] = "BIN filesize must be 102 BYTE.\r\n\r\n Please check ini setting-[BurnfileName].";
constexpr char kWriteFailed[] = "Fail to write EEPROM";
constexpr char kReadFailed[] = "Fail to read EEPROM";
constexpr char kCompareFailed[] = "Fail to compare EEPROM";

// Where the progress bar stands after each step; a failed burn leaves it at
// the step that failed, so the operator sees how far the burn came.
enum BurnProgress : int {
    BURN_STARTED = 0,
    BURN_PREPARED = 1,
    BURN_WRITTEN = 2,
    BURN_READ_BACK = 3,
    BURN_VERIFIED = 4,
};

// The UI thread rests after an automatic start; the worker's first progress
// message waits until it is done.
constexpr DWORD kAutoBurnPauseMs = 200;

} // namespace

void CQxBurnDlg::OnBnClickedBurn()
{
    // One worker at a time, however quickly clicks and the timer follow each
    // other: the burning state is set here, before the thread exists, and an
    // earlier worker that has not ended yet (it may still show its message)
    // refuses the start. The burning state also holds device changes off
    // from this moment on, so the driver stays the worker's. Nor does a burn
    // start during a check, under one of the dialog's warnings, once the
    // operator has asked to close, or while more than one device is plugged in.
    if (!CanStartBurn()) return;
    m_bBurning = TRUE;

    m_bBurnFinishHandled = FALSE;
    if (m_hBurnThread) ::CloseHandle(m_hBurnThread);
    DWORD dwThreadId = 0;
    m_hBurnThread = ::CreateThread(nullptr, 0, &CQxBurnDlg::BurnThreadProc, this, 0, &dwThreadId);
    // Without a thread nothing was burned; the device stays ready.
    if (!m_hBurnThread) {
        m_bBurning = FALSE;
        return;
    }
    // This is the burn a pending automatic start was for: one burn per ready
    // device, and a timer still pending now can only be for a device that
    // becomes ready later.
    KillTimer(IDT_AUTOBURN);
}

void CQxBurnDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_AUTOBURN) {
        // One burn per ready device: the timer fires once.
        KillTimer(IDT_AUTOBURN);
        // A timer set for a device that has gone may come due while the next
        // one is refused (a check's message box lets timers through): only a
        // device that passed its serial-number checks is burned unasked, and
        // none once a close has been asked for or while several are present.
        BOOL bRearmed = FALSE;
        if (m_Settings.m_nAutoBurn != 0 && m_bConnected && m_bBurnable && !m_nCloseRequest && !m_bSeveralDevices) {
            // The device came while an earlier worker, its burn over, had not
            // ended yet, or while a box is on screen or a device change waits
            // to be looked at: ask again later rather than lose the burn.
            bRearmed = !m_bBurning && (IsBusy() || IsWorkerAlive() || m_bDeviceChangeHeld);
            if (bRearmed) StartAutoBurnTimer();
            else OnBnClickedBurn();
        }
        // The pause follows the timer's own decision; a timer armed again
        // only waits, and must not stall the window while it does.
        if (!bRearmed) sys::Sleep(kAutoBurnPauseMs);
    }
    CDialog::OnTimer(nIDEvent);
}

DWORD WINAPI CQxBurnDlg::BurnThreadProc(LPVOID param)
{
    CQxBurnDlg* pDlg = static_cast<CQxBurnDlg*>(param);
    pDlg->BurnDevice();
    // Sent, not posted: the dialog reads the device's strings back while this
    // thread still waits, so the driver is never used by both at once, and
    // the dialog may let go of the device only after this returns.
    ::SendMessageA(pDlg->m_hWnd, WM_BURN_FINISHED, 0, 0);
    return 0;
}

void CQxBurnDlg::BurnDevice()
{
    m_bSucceeded = FALSE;
    m_bBurning = TRUE;

    const HWND hBurnButton = ::GetDlgItem(m_hWnd, IDC_BURN);
    const HWND hTip = m_pTip ? m_pTip->m_hWnd : nullptr;

    m_ctrlProgress.SetPos(BURN_STARTED);
    ::EnableWindow(hBurnButton, FALSE);
    if (hTip) ::ShowWindow(hTip, SW_HIDE);

    // A file error keeps the burning state while its message is on screen.
    const auto endWithFileError = [this](CFile& file, const char* pszMessage) {
        TellFromWorker(pszMessage);
        file.Close();
        m_bBurning = FALSE;
    };

    BYTE image[EEPROM_IMAGE_SIZE] = {};
    BYTE readBack[EEPROM_IMAGE_SIZE] = {};
    {
        // Unshared: nobody may change the file while it is read.
        CFile file;
        // A setting the INI file holds too long to be read whole names no file
        // and no number to burn, and one it lacks gives no number to record.
        const CString strRefusal = m_Settings.SettingsRefusal();
        if (!strRefusal.IsEmpty()) {
            endWithFileError(file, strRefusal);
            return;
        }
        if (!file.Open(m_Settings.m_szBurnFilePath, CFile::modeRead | CFile::shareExclusive | CFile::typeBinary)) {
            endWithFileError(file, kFileInvalid);
            return;
        }
        if (file.GetLength() != EEPROM_IMAGE_SIZE) {
            endWithFileError(file, kFileSizeWrong);
            return;
        }
        // A file that cannot be read whole would burn zeros in place of its
        // missing part.
        if (file.Read(image, EEPROM_IMAGE_SIZE) != EEPROM_IMAGE_SIZE) {
            endWithFileError(file, kFileInvalid);
            return;
        }
    }

    // The number is recorded as used before its first word can reach the
    // device. The dialog does it on its own thread, which owns the INI file,
    // while this one waits; it tells the operator when it cannot.
    if (!::SendMessageA(m_hWnd, WM_BURN_TAKE_NUMBER, 0, 0)) {
        m_bBurning = FALSE;
        return;
    }
    // Set by the dialog before the send returned; nothing changes it while
    // this thread lives.
    const CString strSerial = m_strBurnSerial;
    PutSerialNumber(image, strSerial);

    // An EEPROM error ends the burning state before its message; a device
    // change while it is on screen is looked at once the burn is over.
    const auto endWithEepromError = [this](const char* pszMessage) {
        m_bBurning = FALSE;
        TellFromWorker(pszMessage);
    };

    m_ctrlProgress.SetPos(BURN_PREPARED);
    if (!AccessEeprom(TRUE, EEPROM_HEADER, image, EEPROM_WORD_COUNT)) {
        endWithEepromError(kWriteFailed);
        return;
    }
    m_ctrlProgress.SetPos(BURN_WRITTEN);
    if (!AccessEeprom(FALSE, EEPROM_HEADER, readBack, EEPROM_WORD_COUNT)) {
        endWithEepromError(kReadFailed);
        return;
    }
    // A word whose write or read request failed on the way shows up here.
    m_ctrlProgress.SetPos(BURN_READ_BACK);
    if (std::memcmp(readBack, image, EEPROM_IMAGE_SIZE) != 0) {
        endWithEepromError(kCompareFailed);
        return;
    }
    m_ctrlProgress.SetPos(BURN_VERIFIED);

    // Set before the burning state ends, so the dialog counts the burn even
    // when the device is found gone before the final message.
    m_bSucceeded = TRUE;
    m_bBurning = FALSE;
    // The same device may be burned again, with the same serial number,
    // until it is unplugged.
    ::EnableWindow(hBurnButton, TRUE);
    if (hTip) ::ShowWindow(hTip, SW_SHOW);
}

void CQxBurnDlg::PutSerialNumber(BYTE* image, const CString& strSerial)
{
    // An empty serial number leaves a zero field and clears the header's
    // serial bit, so the device reports no serial string at all. Everything
    // else in the image stays as the file gave it; its header is not tested.
    BYTE field[DESCRIPTOR_BLOCK_SIZE] = {};
    const BOOL bHasSerial =
        StringToDescriptor(strSerial.GetString(), field, EEPROM_SERIAL_SIZE, DESCRIPTOR_MAX_TEXT_BURN);
    std::memcpy(image + EEPROM_SERIAL_OFFSET, field, EEPROM_SERIAL_SIZE);

    const BYTE bSerialBit = LOBYTE(HDR_HAS_SERIAL);
    image[0] = static_cast<BYTE>(bHasSerial ? (image[0] | bSerialBit) : (image[0] & ~bSerialBit));
}
