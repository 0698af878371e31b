// Where the running -sim program lies, for the files it keeps beside itself
// and the captions of its messages.
#pragma once

#include <string>

namespace sim {
namespace boot {

// The program's own path without its extension; empty when it does not fit MAX_PATH.
std::wstring ProgramPathWithoutExtension();

}  // namespace boot
}  // namespace sim
