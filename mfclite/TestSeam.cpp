#include "mfclite/TestSeam.h"

#include "mfclite/FileDialog.h"
#include "mfclite/MessageBox.h"

#include <mutex>
#include <utility>

namespace mfc {

namespace {

std::mutex g_answererLock;
ModalAnswerer g_answerer;

} // namespace

ModalAnswerer SetModalAnswerer(ModalAnswerer answerer)
{
    std::lock_guard<std::mutex> guard(g_answererLock);
    std::swap(g_answerer, answerer);
    return answerer;
}

INT_PTR AskModal(ModalQuestion& question)
{
    ModalAnswerer answerer;
    {
        std::lock_guard<std::mutex> guard(g_answererLock);
        answerer = g_answerer;
    }
    // Called outside the lock: an answerer may itself send messages to a
    // window whose thread is about to ask a question of its own.
    if (answerer) return answerer(question);
    if (question.kind == ModalQuestion::MessageBox) return ShowRealMessageBox(question);
    return ShowRealFileDialog(question);
}

} // namespace mfc
