/*
 * Opens the chip's HID interface through the shared g_HidControl, reads its model string, and
 * turns it into a chip type or an accept or refuse verdict. OpenHid sets g_bHidOpen and identifies
 * the chip, and GetChipName and CloseHid act only while that flag is set, so callers go OpenHid,
 * GetChipName, CloseHid. CheckModelBeforeAttach opens g_HidControl itself and writes no global
 * flag.
 */
#include "device/config/ChipIdentify.h"

#include "device/AcceptedModels.h"
#include "device/ChipModels.h"
#include "device/config/DeviceState.h"
#include "device/sys.h"

#include <algorithm>
#include <cstring>
#include <cwchar>

CHidControl g_HidControl(HidEventTime::Seconds64);

namespace {

const WORD kVendorQx = 0x1E5A;
const int kModelReadPasses = 10;
const DWORD kModelReadPauseMs = 50;

// Chips known by their product id alone.
const struct {
    WORD wPid;
    ChipType type;
} kChipByPid[] = {
    {0x0B21, CHIP_QXA512},
    {0x0B32, CHIP_QXA542},
    {0x0B43, CHIP_QXA545},
    {0x0B54, CHIP_QXA550},
};

// The model string from string 50 or else 80, retried for about a second:
// the chip may still be starting when it is asked.
BOOL ReadModelString(BYTE (&model)[CHIP_NAME_BYTES])
{
    memset(model, 0, sizeof(model));
    // Ten passes of two reads with 50 ms pauses: up to twenty attempts over about one second.
    for (int pass = 0; pass < kModelReadPasses; ++pass) {
        if (g_HidControl.GetIndexedString(HID_STRING_MODEL, model, sizeof(model)))
            return TRUE;
        sys::Sleep(kModelReadPauseMs);
        if (g_HidControl.GetIndexedString(HID_STRING_MODEL_ALT, model, sizeof(model)))
            return TRUE;
        sys::Sleep(kModelReadPauseMs);
    }
    return FALSE;
}

// The accepted-model comparison of a model string as read (ten characters,
// not always terminated; empty when it could not be read).
ModelVerdict VerdictOn(const WCHAR (&model)[CHIP_NAME_BYTES / sizeof(WCHAR)])
{
    // Only the first six characters, as an ANSI string, decide acceptance.
    const std::string name = MakeModelName(model, CHIP_NAME_BYTES / sizeof(WCHAR), ModelNameForm::AnsiFirstSixChars);
    return IsAcceptedModel(name.c_str()) ? ModelVerdict::Accepted : ModelVerdict::Refused;
}

}  // namespace

ChipType ChipTypeFromModel(const WCHAR* model)
{
    // The first entry whose prefix matches wins, so table order decides between overlapping
    // prefixes.
    for (const ChipModelName& entry : g_ChipModelNames) {
        if (wcsncmp(model, entry.prefix, entry.chars) == 0)
            return entry.type;
    }
    return CHIP_NONE;
}

BOOL OpenHid(WORD wVid, WORD wPid, HWND hWnd)
{
    g_HidControl.SetNotifyWindow(hWnd);
    // The instance from the last connect picks which HID interface of that VID and PID is opened.
    g_bHidOpen = g_HidControl.Open(wVid, wPid, g_szDeviceInstance);
    if (!g_bHidOpen)
        return FALSE;
    DetectChipType(wVid, wPid);
    g_bAttached = TRUE;
    return TRUE;
}

int GetChipName(void* buffer, UINT length)
{
    if (!g_bHidOpen)
        return HID_NOT_OPEN;
    BYTE model[CHIP_NAME_BYTES];
    if (!ReadModelString(model))
        return HID_READ_FAILED;
    // At most 20 bytes are copied; with a larger length the rest of buffer is left as it was.
    memcpy(buffer, model, std::min<UINT>(length, sizeof(model)));
    return HID_DONE;
}

int CloseHid()
{
    if (!g_bHidOpen)
        return HID_NOT_OPEN;
    g_HidControl.Close();
    return HID_DONE;
}

BOOL DetectChipType(WORD wVid, WORD wPid)
{
    if (wVid == kVendorQx) {
        for (const auto& entry : kChipByPid) {
            if (entry.wPid == wPid) {
                g_nChipType = entry.type;
                // A table hit sets the type yet answers FALSE: TRUE means only that a model string
                // was read.
                return FALSE;
            }
        }
    }
    // Without an open interface, an unlisted chip keeps its previous type.
    if (!g_bHidOpen)
        return FALSE;
    BYTE model[CHIP_NAME_BYTES];
    if (!ReadModelString(model))
        return FALSE;
    // Ten characters, six of which are compared: the buffer need not be terminated.
    WCHAR text[CHIP_NAME_BYTES / sizeof(WCHAR)];
    // Exactly ten WCHARs are copied; the prefix comparison is bounded, so no terminator is needed.
    memcpy(text, model, sizeof(text));
    g_nChipType = ChipTypeFromModel(text);
    return TRUE;
}

ModelVerdict CheckAttachedModel(WORD wVid, WORD wPid, HWND hWnd)
{
    // Ten UTF-16 characters, zero-filled: an unreadable name stays empty.
    WCHAR szModel[CHIP_NAME_BYTES / sizeof(WCHAR)] = {};
    const BOOL bOpen = OpenHid(wVid, wPid, hWnd);
    // Runs even when the open failed; it then answers HID_NOT_OPEN and szModel stays zeroed.
    GetChipName(szModel, sizeof(szModel));
    CloseHid();
    // The open result is looked at only after CloseHid, so both calls run in every case.
    if (!bOpen)
        return ModelVerdict::NoHidFunction;
    return VerdictOn(szModel);
}

BOOL ReadAcceptedModel(WORD wVid, WORD wPid, HWND hWnd)
{
    return CheckAttachedModel(wVid, wPid, hWnd) == ModelVerdict::Accepted;
}

ModelVerdict CheckModelBeforeAttach(WORD wVid, WORD wPid, LPCWSTR deviceInstance)
{
    if (!g_HidControl.Open(wVid, wPid, deviceInstance))
        return ModelVerdict::NoHidFunction;
    BYTE model[CHIP_NAME_BYTES];
    const BOOL bRead = ReadModelString(model);
    // Closed before comparing; a failed read leaves szModel empty, which VerdictOn refuses.
    g_HidControl.Close();
    WCHAR szModel[CHIP_NAME_BYTES / sizeof(WCHAR)] = {};
    if (bRead)
        memcpy(szModel, model, sizeof(szModel));
    return VerdictOn(szModel);
}
