#include "mfclite/TestSeam.h"

#include "mfclite/FileDialog.h"
#include "mfclite/MessageBox.h"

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

ModalScript::ModalScript(INT_PTR defaultAnswer) : m_defaultAnswer(defaultAnswer)
{
    m_previous = SetModalAnswerer([this](ModalQuestion& q) { return Reply(q); });
}

ModalScript::~ModalScript()
{
    SetModalAnswerer(std::move(m_previous));
}

void ModalScript::Answer(INT_PTR reply, const std::string& path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_queue.push_back({reply, path});
}

INT_PTR ModalScript::Reply(ModalQuestion& question)
{
    std::lock_guard<std::mutex> guard(m_lock);
    INT_PTR reply = m_defaultAnswer;
    if (!m_queue.empty()) {
        reply = m_queue.front().reply;
        if (!m_queue.front().path.empty()) question.path = m_queue.front().path;
        m_queue.erase(m_queue.begin());
    }
    m_questions.push_back(question);
    return reply;
}

std::vector<ModalQuestion> ModalScript::Questions() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_questions;
}

std::vector<std::string> ModalScript::Texts() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<std::string> texts;
    for (const ModalQuestion& q : m_questions) texts.push_back(q.text);
    return texts;
}

size_t ModalScript::Count() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_questions.size();
}

void ModalScript::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_questions.clear();
    m_queue.clear();
}

} // namespace mfc
