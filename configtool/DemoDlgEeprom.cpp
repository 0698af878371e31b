// The main dialog's EEPROM commands: Save EEPROM, Erase, EEPROM -> FILE and
// FILE -> EEPROM. Only Save goes through g_EepromImage; the other three move
// the 51 words directly between the chip, a zero block and a ".bin" file.
#include "configtool/DemoDlg.h"
#include "mfclite/FileReplace.h"
#include "configtool/ImageWords.h"

#include "device/EepromFormat.h"
#include "device/config/EepromImage.h"
#include "device/HexToInt.h"
#include "device/config/VendorRequest.h"

namespace {

constexpr char kImageFileExt[] = "bin";
constexpr char kImageFileFilter[] = "EERPOM files (*.bin)|*.bin||";

// Each command's own view of the chip: the 51 words, low byte first, zeroed.
struct CEepromBlock {
    BYTE bytes[EEPROM_IMAGE_SIZE] = {};
};

// The path of the chosen ".bin" file; empty when the user cancelled.
CString AskImageFile(BOOL bOpenFileDialog)
{
    CFileDialog dlg(bOpenFileDialog, kImageFileExt, nullptr, OFN_OVERWRITEPROMPT, kImageFileFilter);
    if (dlg.DoModal() != IDOK) return CString();
    return dlg.GetPathName();
}

// Names the file, so the user can tell which of several it was.
void ReportFileFailure(CWnd& wnd, const char* what, const CString& path)
{
    wnd.MessageBox(CString(what) + "\n\n" + path, nullptr, MB_OK);
}

// Writes the block over the 51 words and tells the user how that went; TRUE
// once written. The done message is closed before the caller goes on.
BOOL WriteBlockToChip(CWnd& wnd, CEepromBlock& block, const char* failText, const char* doneText)
{
    if (!AccessChipEeprom(TRUE, 0, block.bytes, EEPROM_WORD_COUNT)) {
        wnd.MessageBox(failText, nullptr, MB_OK);
        return FALSE;
    }
    wnd.MessageBox(doneText, nullptr, MB_OK);
    return TRUE;
}

// An ID word the USB page left at 0 takes the ID the connection was made with.
void FillIdWordIfZero(BYTE index, const CString& strHexId)
{
    WORD wId = GetImageWord(index);
    if (wId == 0) wId = LOWORD(HexToInt(strHexId));
    SetImageWord(index, wId);
}

} // namespace

void CDemoDlg::OnSaveEeprom()
{
    m_pageUsb.SaveToImage();
    m_pageVolume.SaveToImage();
    m_pageMisc.SaveToImage();

    FillIdWordIfZero(EEPROM_VID, m_strVid);
    FillIdWordIfZero(EEPROM_PID, m_strPid);

    if (!g_EepromImage.SaveToDevice()) {
        // A silent failure would leave the user believing the chip was written.
        MessageBox("Fail to write EEPROM", nullptr, MB_OK);
        return;
    }
    MessageBox("Save into EEPROM completely.\n\nPlease un-plug and re-plug the USB device for the changes to take "
               "effect !!!",
               nullptr, MB_OK);
}

void CDemoDlg::OnErase()
{
    CEepromBlock zeros;
    if (!WriteBlockToChip(*this, zeros, "Fail to erase EEPROM",
                          "Erase EEPROM completely.\n\nPlease un-plug and re-plug the USB device for the changes "
                          "to take effect !!!"))
        return;
    // The words in memory and the pages stay as they were: a Save writes them back.
    g_EepromImage.MarkEmpty();
}

void CDemoDlg::OnEepromToFile()
{
    const CString path = AskImageFile(FALSE);
    if (path.IsEmpty()) return;

    // Read first: a failed read must not truncate an existing file.
    CEepromBlock block;
    if (!AccessChipEeprom(FALSE, 0, block.bytes, EEPROM_WORD_COUNT)) {
        MessageBox("Fail to read EEPROM", nullptr, MB_OK);
        return;
    }

    // The user's file is replaced only by a complete image: a failed write leaves it as it was.
    const FileReplaceOutcome outcome = WriteFileReplacing(path, block.bytes, sizeof(block.bytes));
    // Every failure tells whether the file that had the name is as it was.
    const char* const pszOldFile =
        outcome.bOldFile ? "\n\nThe old file is unchanged." : "\n\nNo file has been made under that name.";
    CString text;
    switch (outcome.result) {
    case FileReplaceResult::Written: text = "EEPROM -> File completely"; break;
    case FileReplaceResult::CannotCreate: text = "Cannot create the file\n\n" + path + pszOldFile; break;
    case FileReplaceResult::CannotWrite: text = "Cannot write the file\n\n" + path + pszOldFile; break;
    case FileReplaceResult::NoRoomForTemporary:
        text = "Cannot create the file\n\n" + path +
               "\n\nThe folder's path is too long to hold a temporary file beside it; please choose a folder "
               "with a shorter path." +
               pszOldFile;
        break;
    case FileReplaceResult::NotInPlace:
        // Nothing is lost, but the user must know where both files went.
        text = "Cannot create the file\n\n" + path +
               "\n\nNeither file has that name now. The EEPROM image was saved as:\n" + outcome.strNewFile +
               "\n\nThe old file, unchanged, is now:\n" + outcome.strOldFile;
        break;
    }
    if (!outcome.strLeftOver.IsEmpty())
        text += "\n\nA temporary file could not be removed; another program may be using it:\n" + outcome.strLeftOver;
    MessageBox(text, nullptr, MB_OK);
}

void CDemoDlg::OnFileToEeprom()
{
    const CString path = AskImageFile(TRUE);
    if (path.IsEmpty()) return;

    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary)) {
        ReportFileFailure(*this, "Cannot open the file", path);
        return;
    }
    // A file of any other size is not an image of this chip: padding or
    // cutting it would burn a half-made image, so it is refused as a whole.
    if (file.GetLength() != EEPROM_IMAGE_SIZE) {
        file.Close();
        ReportFileFailure(*this, "The file is not an EEPROM image: it must hold exactly 102 bytes", path);
        return;
    }
    CEepromBlock block;
    const UINT nRead = file.Read(block.bytes, sizeof(block.bytes));
    file.Close();
    if (nRead != sizeof(block.bytes)) {
        ReportFileFailure(*this, "Cannot read the file", path);
        return;
    }

    // Written as found: the file's header is the user's, not ours to mark.
    WriteBlockToChip(*this, block, "Fail to write EEPROM",
                     "File -> EEPROM completely.\n\nPlease un-plug and re-plug the USB device for the changes to "
                     "take effect !!!");
}
