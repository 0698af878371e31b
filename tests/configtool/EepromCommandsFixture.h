// The main dialog connected to a device, with a folder of its own for the
// ".bin" files of the EEPROM commands.
#pragma once

#include "ConfigToolFixture.h"
#include "EepromCommandTexts.h"
#include "ImageFiles.h"

// 102 bytes no save of ours would write: an invalid header, every byte distinct.
inline std::vector<BYTE> PatternImage()
{
    std::vector<BYTE> image(EEPROM_IMAGE_SIZE);
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>(0x34 + i * 7);
    image[0] = 0x34;
    image[1] = 0x12;
    return image;
}

// A write that stops half way, as on a full disk.
inline BOOL WINAPI DiskFullWrite(HANDLE hFile, LPCVOID data, DWORD size, LPDWORD written, LPOVERLAPPED overlapped)
{
    ::WriteFile(hFile, data, size / 2, written, overlapped);
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

// While it lives every file write fails half way.
class CDiskFull : public CScopedFileWrite {
public:
    CDiskFull() : CScopedFileWrite(DiskFullWrite) {}
};

class EepromCommandsTest : public ConfigToolTest {
protected:
    void SetUp() override
    {
        ConfigToolTest::SetUp();
        ASSERT_TRUE(m_folder.Created());
    }

    // Connected to the default device holding the sample image, nothing asked yet.
    void Connect()
    {
        m_device = AddDevice();
        OpenMainDialog();
        ASSERT_TRUE(ConnectToDefaultDevice());
        m_questions->Clear();
        sim::ClearIoctlLog();
    }

    std::vector<BYTE> Eeprom() const { return sim::EepromImage(m_device); }
    std::string Path(const char* name) const { return m_folder.Path(name); }

    std::vector<std::string> Messages() const { return MessageBoxTexts(*m_questions); }

    CTempFolder m_folder{"qxconfig_eeprom"};
    int m_device = -1;
};

