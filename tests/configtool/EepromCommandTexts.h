// What the main dialog's EEPROM commands tell the user, and how a test reads it.
#pragma once

#include <string>
#include <vector>

#include "tests/common/ModalScript.h"

constexpr char kSavedText[] =
    "Save into EEPROM completely.\n\nPlease un-plug and re-plug the USB device for the changes to take effect !!!";
constexpr char kErasedText[] =
    "Erase EEPROM completely.\n\nPlease un-plug and re-plug the USB device for the changes to take effect !!!";
constexpr char kFileToEepromText[] =
    "File -> EEPROM completely.\n\nPlease un-plug and re-plug the USB device for the changes to take effect !!!";
constexpr char kEepromToFileText[] = "EEPROM -> File completely";

// The message boxes asked, in order, without the file dialogs.
inline std::vector<std::string> MessageBoxTexts(const mfc::ModalScript& script)
{
    std::vector<std::string> texts;
    for (const mfc::ModalQuestion& q : script.Questions()) {
        if (q.kind == mfc::ModalQuestion::MessageBox) texts.push_back(q.text);
    }
    return texts;
}
