/*
 * Turns each failure case into the sentence its BackendError base carries, while the object keeps
 * the case for callers to compare. The sentences come from free functions taking the case as an
 * argument, because the base is built before `m_case` is set. A refused write also keeps its
 * procedure's name, and hands the code to ChangeRefusedError.
 */
#include "directory/DirectoryErrors.h"

namespace orvo {

namespace directory_errors_detail {

QString walkDescription(DirectoryWalkError::Case value)
{
    switch (value) {
    case DirectoryWalkError::Case::changed:
        return QStringLiteral("Directory changed during refresh. Please try again.");
    case DirectoryWalkError::Case::invalidPage:
        return QStringLiteral("The complete Directory could not be verified.");
    case DirectoryWalkError::Case::localStore:
        return QStringLiteral("The local Directory could not be saved.");
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new case gets no sentence.
    return {};
}

QString legacyDescription(LegacyContactError::Case value)
{
    switch (value) {
    case LegacyContactError::Case::createFailed:
        return QStringLiteral("Failed to create legacy contact.");
    case LegacyContactError::Case::notFound:
        return QStringLiteral("Legacy contact not found.");
    }
    return {};
}

} // namespace directory_errors_detail

DirectoryError::DirectoryError(Case value)
    : BackendError(QStringLiteral("Received an unexpected response from the server."))
    , m_case(value)
{
}

DirectoryWalkError::DirectoryWalkError(Case value)
    : BackendError(directory_errors_detail::walkDescription(value))
    , m_case(value)
{
}

LegacyContactError::LegacyContactError(Case value)
    : BackendError(directory_errors_detail::legacyDescription(value))
    , m_case(value)
{
}

DirectoryWriteRefusedError::DirectoryWriteRefusedError(QString procedure, QString code)
    : ChangeRefusedError(QStringLiteral("The change was not saved. Please try again."), std::move(code))
    , m_procedure(std::move(procedure))
{
}

UnsafeNameError::UnsafeNameError()
    : BackendError(QStringLiteral("The request could not be made."))
{
}

} // namespace orvo
