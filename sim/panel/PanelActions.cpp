// What the buttons and check boxes of the "Simulated devices" window do.
#include "sim/panel/PanelWindow.h"

#include <commdlg.h>

#include <algorithm>

#include "sim/panel/PanelIds.h"

namespace sim {
namespace panel {
namespace {

// At most MAX_PATH - 1 characters are read, so a longer text is cut; an empty control gives an
// empty string.
std::wstring WindowText(HWND hWnd)
{
    wchar_t text[MAX_PATH] = {};
    ::GetWindowTextW(hWnd, text, MAX_PATH);
    return text;
}

}  // namespace

// The port a plug of the device (-1: a new one) goes into: the one chosen,
// or else its own (for a new device, a port no device had). 0, after saying
// so, when another device plugged in uses it: one port holds one device.
int CPanelWindow::PortForPlug(int deviceId) const
{
    const LRESULT item = ::SendMessageW(Item(IDC_SIM_PORT), CB_GETCURSEL, 0, 0);
    // Above "its own", the item index is the port; "its own" and no selection (CB_ERR) both give
    // 0, meaning no port was chosen.
    int port = item > SIM_PORT_OWN ? static_cast<int>(item) : 0;
    // With devices on ports 1 and 3, highest is 3, so a new device with no port chosen goes into
    // port 4.
    int highest = 0;
    for (int id : DeviceIds())
        highest = std::max(highest, PortOf(id));
    if (port == 0)
        port = deviceId >= 0 ? PortOf(deviceId) : highest + 1;
    // Only devices plugged in count, and the device itself is skipped, so it may go back into the
    // port it had.
    for (int id : DeviceIds()) {
        if (id != deviceId && IsPresent(id) && PortOf(id) == port) {
            Complain(L"Port " + std::to_wstring(port) + L" is in use: unplug the device there first.");
            return 0;
        }
    }
    return port;
}

// Unplug and Plug in again, on the selected device; plugged in again, into the port chosen.
void CPanelWindow::SetSelectedPresent(bool present)
{
    const int deviceId = SelectedDevice();
    // A port is settled only when an unplugged device is plugged in again; on 0, PortForPlug has
    // already complained and nothing changes.
    if (present && deviceId >= 0 && !IsPresent(deviceId)) {
        const int port = PortForPlug(deviceId);
        if (port == 0)
            return;
        SetPort(deviceId, port);
    }
    // The notifier is told only when SetPlugged returns true; the functions then follow through
    // its threads.
    if (deviceId >= 0 && SetPlugged(deviceId, present))
        m_notifier.Tell(deviceId, present);
    ShowStatus();
    RefreshRows();
    UpdateSelectionControls();
}

void CPanelWindow::OnFailSwitch(int id)
{
    const int deviceId = SelectedDevice();
    if (deviceId < 0)
        return;
    const bool on = ::SendMessageW(Item(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
    {
        // The flag is written under the world's lock, as every other thread reads the world under
        // it.
        WorldLock lock;
        ChipModel& chip = Device(deviceId).chip;
        (id == IDC_SIM_FAIL_WRITES ? chip.failEepromWrites : chip.failEepromReads) = on;
    }
    RefreshRows();
}

bool CPanelWindow::ReadChoice(DeviceChoice& choice, std::wstring& problem) const
{
    choice.model = WindowText(Item(IDC_SIM_MODEL));
    if (!ParseHexWord(WindowText(Item(IDC_SIM_VID)), choice.vid) ||
        !ParseHexWord(WindowText(Item(IDC_SIM_PID)), choice.pid)) {
        problem = L"VID and PID take one to four hex digits.";
        return false;
    }
    const LRESULT topology = ::SendMessageW(Item(IDC_SIM_TOPOLOGY), CB_GETCURSEL, 0, 0);
    // With no selection (CB_ERR), the topology falls back to the speaker.
    choice.topology = topology >= 0 ? static_cast<int>(topology) : TOPOLOGY_SPEAKER;
    switch (::SendMessageW(Item(IDC_SIM_EEPROM), CB_GETCURSEL, 0, 0)) {
    case SIM_EEPROM_EMPTY:
        choice.eeprom = EepromContents::Empty;
        break;
    case SIM_EEPROM_FILE:
        choice.eeprom = EepromContents::File;
        break;
    // Any other index, CB_ERR included, means the sample image.
    default:
        choice.eeprom = EepromContents::Sample;
        break;
    }
    choice.file = WindowText(Item(IDC_SIM_FILE));
    return true;
}

void CPanelWindow::OnPlugNew()
{
    DeviceChoice choice;
    std::wstring problem;
    if (!ReadChoice(choice, problem)) {
        Complain(problem);
        return;
    }
    const int port = PortForPlug(-1);
    if (port == 0)
        return;
    // Added unplugged and then plugged in through SetPlugged and Tell, so the new device's
    // functions come one after another and each is told, rather than being there at once with no
    // window told.
    const int deviceId = AddChosenDevice(choice, m_setup.sampleImage, port, false, problem);
    if (deviceId < 0) {
        Complain(problem);
        return;
    }
    SetPlugged(deviceId, true);
    m_notifier.Tell(deviceId, true);
    ShowStatus();
    RefreshRows();
    SelectDevice(deviceId);
}

void CPanelWindow::OnBrowse()
{
    wchar_t path[MAX_PATH] = {};
    ::GetWindowTextW(Item(IDC_SIM_FILE), path, MAX_PATH);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = L"EEPROM images (*.bin)\0*.bin\0All files (*.*)\0*.*\0";
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = L"bin";
    ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
    if (!::GetOpenFileNameW(&ofn))
        return;
    std::vector<BYTE> image;
    std::wstring problem;
    // The file is checked before its path is taken, so a file that is no image leaves the field
    // and the EEPROM choice as they were.
    if (!ReadImageFile(path, image, problem)) {
        Complain(problem);
        return;
    }
    ::SetWindowTextW(Item(IDC_SIM_FILE), path);
    ::SendMessageW(Item(IDC_SIM_EEPROM), CB_SETCURSEL, SIM_EEPROM_FILE, 0);
}

// The message box is modal and runs its own loop on this thread; the notifier's threads go on
// meanwhile.
void CPanelWindow::Complain(const std::wstring& problem) const
{
    ::MessageBoxW(m_hWnd, problem.c_str(), L"" SIM_PANEL_CAPTION, MB_OK | MB_ICONWARNING);
}

}  // namespace panel
}  // namespace sim
