// What the burn tests start from: the burn tool's dialog fixture with an image
// file that carries no serial number, and the helpers that start a burn, wait
// for its worker and check what the dialog shows afterwards.
#pragma once

#include "tests/burntool/BurnToolFixture.h"

#include "device/EepromFormat.h"
#include "device/EepromTransfer.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <utility>

// The image the tests burn: the sample's strings and settings, but no serial
// number and its header bit clear, so the burn's own changes stand out.
inline std::vector<BYTE> BurnImage()
{
    std::vector<BYTE> image = sim::SampleImage(0x1E5A, 0x0A10, "");
    image[0] &= static_cast<BYTE>(~HDR_HAS_SERIAL);
    return image;
}

// The image as it must reach the EEPROM: serial field bytes 6 to 19 (byte 0
// 2n + 2, the characters, zeros) and header bit 1 set exactly when there is a
// serial number. Written out by hand rather than with the codec under test.
inline std::vector<BYTE> WithSerial(std::vector<BYTE> image, const std::string& serial)
{
    std::fill(image.begin() + 6, image.begin() + 20, BYTE{0});
    if (serial.empty()) {
        image[0] &= static_cast<BYTE>(~0x02);
    } else {
        image[6] = static_cast<BYTE>(2 * serial.size() + 2);
        std::copy(serial.begin(), serial.end(), image.begin() + 7);
        image[0] |= 0x02;
    }
    return image;
}

// EEPROM words the driver was asked to write, in order.
inline std::vector<int> WrittenWords()
{
    std::vector<int> words;
    for (const sim::IoctlRecord& r : sim::VendorRequests()) {
        if (r.bRequest == EEPROM_REQUEST_COMMAND && r.dataOut.size() == EEPROM_COMMAND_SIZE &&
            (r.dataOut[2] & 0xC0) == EEPROM_COMMAND_WRITE) {
            words.push_back(r.dataOut[2] & EEPROM_ADDRESS_MASK);
        }
    }
    return words;
}

// Shows every message of the dialog's window procedure to observe (on the
// thread that runs the dialog) before the dialog handles it. One at a time.
class CDialogProcHook {
public:
    CDialogProcHook(HWND hWnd, std::function<void(UINT message, WPARAM wParam)> observe)
        : m_hWnd(hWnd), m_observe(std::move(observe))
    {
        s_pHook = this;
        m_pfnOld = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDialogProcHook::Proc)));
    }
    ~CDialogProcHook()
    {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOld));
        s_pHook = nullptr;
    }
    CDialogProcHook(const CDialogProcHook&) = delete;
    CDialogProcHook& operator=(const CDialogProcHook&) = delete;

private:
    static LRESULT CALLBACK Proc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        CDialogProcHook* pHook = s_pHook;
        pHook->m_observe(message, wParam);
        return ::CallWindowProcA(pHook->m_pfnOld, hWnd, message, wParam, lParam);
    }

    static inline CDialogProcHook* s_pHook = nullptr;
    HWND m_hWnd;
    std::function<void(UINT, WPARAM)> m_observe;
    WNDPROC m_pfnOld = nullptr;
};

class BurnWorkerTest : public BurnToolTest {
protected:
    void SetUp() override
    {
        BurnToolTest::SetUp();
        WriteFile(kImageName, BurnImage());
    }

    // The worker of the last start has ended, so it touches the simulator no
    // more; false when it still runs after the timeout.
    bool WaitForWorker(DWORD timeoutMs = 10000)
    {
        return PumpUntil(
            [this] {
                const HANDLE hThread = Dialog().m_hBurnThread;
                return hThread && ::WaitForSingleObject(hThread, 0) == WAIT_OBJECT_0;
            },
            timeoutMs);
    }

    // Another program holds the INI file open without sharing it.
    HANDLE HoldIni() const
    {
        const HANDLE hFile = ::CreateFileA(Path("QxBurn.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, hFile);
        return hFile;
    }

    // The thread id of the last worker; 0 when none was started.
    DWORD LastWorker() { return Dialog().m_hBurnThread ? ::GetThreadId(Dialog().m_hBurnThread) : 0; }

    // A device fresh from the factory on a port of its own, present but not yet told.
    static int AddFreshDevice(int port) { return AddDevice(L"QXA510", DeviceImage(""), kVid, kPid, port); }
    // One that comes while the dialog is open.
    static int PlugFreshDevice(int port)
    {
        const int id = AddFreshDevice(port);
        sim::SetPresent(id, false);
        PlugDevice(id);
        return id;
    }

    // A click on Burn and everything up to the worker's end.
    void Burn()
    {
        Dialog().m_bFinished = FALSE;  // WM_BURN_FINISHED sets it again
        Click(IDC_BURN);
        ASSERT_TRUE(WaitForWorker());
    }

    // The click alone: the worker's messages wait until the test pumps.
    void ClickWithoutPumping(int nID)
    {
        SendNotify(DialogWindow(), nID, BN_CLICKED);
    }

    // What the dialog shows and holds after a burn ended.
    void ExpectBurnEnded(bool verified, int progress)
    {
        EXPECT_TRUE(Dialog().m_bFinished) << "WM_BURN_FINISHED was not handled";
        EXPECT_FALSE(Dialog().m_bBurning);
        EXPECT_EQ(verified, Dialog().m_bSucceeded != FALSE);
        EXPECT_EQ(progress, Dialog().m_ctrlProgress.GetPos());
        EXPECT_EQ(verified, Enabled(IDC_BURN));
        EXPECT_EQ(verified, ::IsWindowVisible(TipWindow()) != FALSE);
    }

    // Runs on the worker thread while its next message is on screen.
    void RecordBurningWhileAsked()
    {
        WhileNextAsked([this] { m_bBurningWhileAsked = Dialog().m_bBurning.load(); });
    }
    std::atomic<BOOL> m_bBurningWhileAsked{-1};
};
