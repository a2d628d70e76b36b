#pragma once

#include "platform/backend/AnswerRefusal.h"
#include "platform/backend/BackendError.h"

namespace orvo {

// The Directory service's own failure: an answer that must hold a row holds
// none, or an operation was given nothing to look for.
class DirectoryError : public BackendError
{
public:
    enum class Case { unexpectedResponse };
    explicit DirectoryError(Case value = Case::unexpectedResponse);
    Case value() const noexcept { return m_case; }
    bool operator==(const DirectoryError &other) const noexcept { return m_case == other.m_case; }

private:
    Case m_case;
};

// A Directory read that could not give one consistent snapshot.
class DirectoryWalkError : public BackendError
{
public:
    enum class Case { changed, invalidPage, localStore };
    explicit DirectoryWalkError(Case value);
    Case value() const noexcept { return m_case; }
    bool operator==(const DirectoryWalkError &other) const noexcept { return m_case == other.m_case; }

private:
    Case m_case;
};

// The legacy contacts service's own failure.
class LegacyContactError : public BackendError
{
public:
    enum class Case { createFailed, notFound };
    explicit LegacyContactError(Case value);
    Case value() const noexcept { return m_case; }
    bool operator==(const LegacyContactError &other) const noexcept { return m_case == other.m_case; }

private:
    Case m_case;
};

// A write procedure answered false: the backend did not apply it. Carried as
// a failure so that nobody reports it as done; the code the answer named, if
// any, says why.
class DirectoryWriteRefusedError : public ChangeRefusedError
{
public:
    explicit DirectoryWriteRefusedError(QString procedure, QString code = {});
    const QString &procedure() const noexcept { return m_procedure; }

private:
    QString m_procedure;
};

// A procedure, function or storage name that is not safe to put in a path;
// refused before any request is made.
class UnsafeNameError : public BackendError
{
public:
    UnsafeNameError();
};

} // namespace orvo
