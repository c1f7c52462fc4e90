#pragma once

#include "Result.h"

#include <optional>
#include <utility>

// The outcome of an operation that gives something: the value, or the failure that kept
// it from being had (never both, never neither).
template <typename T>
class [[nodiscard]] ResultOf
{
public:
    ResultOf(T value)
        : m_value(std::move(value))
    {
    }
    ResultOf(Result failure)
        : m_result(std::move(failure))
    {
        Q_ASSERT(!m_result.isOk());
    }

    bool isOk() const { return m_value.has_value(); }
    explicit operator bool() const { return isOk(); }
    // Ok with the value, otherwise the failure.
    const Result &result() const { return m_result; }
    // Where only whether it went, and why not, matters.
    operator const Result &() const { return m_result; }
    Result::Code code() const { return m_result.code(); }
    const QString &reason() const { return m_result.reason(); }
    const QString &path() const { return m_result.path(); }

    T &value() & { return *m_value; }
    const T &value() const & { return *m_value; }
    T &&value() && { return std::move(*m_value); }
    T &operator*() & { return *m_value; }
    const T &operator*() const & { return *m_value; }
    T *operator->() { return &*m_value; }
    const T *operator->() const { return &*m_value; }

private:
    Result m_result;
    std::optional<T> m_value;
};
