// Answers the programs' modal questions in a test (mfclite/TestSeam.h) and
// records each one. While it lives it answers every question: answers queued
// with Answer() first, in order, then defaultAnswer; a file answer's path
// replaces the question's path. On destruction the answerer it replaced
// comes back. The burn worker asks from its own thread, so it records under
// a lock.
#pragma once

#include <windows.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "mfclite/TestSeam.h"

namespace mfc {

class ModalScript {
public:
    explicit ModalScript(INT_PTR defaultAnswer = IDOK) : m_defaultAnswer(defaultAnswer)
    {
        m_previous = SetModalAnswerer([this](ModalQuestion& q) { return Reply(q); });
    }
    ~ModalScript() { SetModalAnswerer(std::move(m_previous)); }
    ModalScript(const ModalScript&) = delete;
    ModalScript& operator=(const ModalScript&) = delete;

    void Answer(INT_PTR reply, const std::string& path = std::string())
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_queue.push_back({reply, path});
    }

    std::vector<ModalQuestion> Questions() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_questions;
    }

    std::vector<std::string> Texts() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<std::string> texts;
        for (const ModalQuestion& q : m_questions) texts.push_back(q.text);
        return texts;
    }

    size_t Count() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_questions.size();
    }

    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_questions.clear();
        m_queue.clear();
    }

private:
    INT_PTR Reply(ModalQuestion& question)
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

    struct Queued {
        INT_PTR reply;
        std::string path;
    };
    mutable std::mutex m_lock;
    ModalAnswerer m_previous;
    INT_PTR m_defaultAnswer;
    std::vector<Queued> m_queue;
    std::vector<ModalQuestion> m_questions;
};

}  // namespace mfc
