// Test seams set for one scope: each guard puts back what it replaced when it
// goes, also when a failed assertion ends the test early, so no answerer or
// file function of one test reaches the tests after it.
#pragma once

#include <utility>

#include "mfclite/TestSeam.h"

class CScopedModalAnswerer {
public:
    explicit CScopedModalAnswerer(mfc::ModalAnswerer answerer) : m_previous(mfc::SetModalAnswerer(std::move(answerer))) {}
    ~CScopedModalAnswerer() { mfc::SetModalAnswerer(std::move(m_previous)); }
    CScopedModalAnswerer(const CScopedModalAnswerer&) = delete;
    CScopedModalAnswerer& operator=(const CScopedModalAnswerer&) = delete;

private:
    mfc::ModalAnswerer m_previous;
};

// Func is mfc::FileReadFunc or mfc::FileWriteFunc, Set the function that installs it.
template <class Func, Func (*Set)(Func)>
class CScopedFileFunc {
public:
    explicit CScopedFileFunc(Func func) : m_previous(Set(func)) {}
    ~CScopedFileFunc() { Set(m_previous); }
    CScopedFileFunc(const CScopedFileFunc&) = delete;
    CScopedFileFunc& operator=(const CScopedFileFunc&) = delete;

private:
    Func m_previous;
};

using CScopedFileRead = CScopedFileFunc<mfc::FileReadFunc, mfc::SetFileReadFunc>;
using CScopedFileWrite = CScopedFileFunc<mfc::FileWriteFunc, mfc::SetFileWriteFunc>;
