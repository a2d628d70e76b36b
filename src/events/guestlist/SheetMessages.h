#pragma once

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

namespace orvo {

// The success, warning and failure lines of one guest-list sheet. A success
// line goes after 2 seconds and a warning after 5; each timer belongs to the
// sheet's model, so it ends with the sheet, and it clears only the line it
// set, never a newer one. A failure stays until the next action.
class SheetMessages final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSuccessLife{2000};
    static constexpr std::chrono::milliseconds kWarningLife{5000};

    explicit SheetMessages(QObject *parent = nullptr);

    const std::optional<QString> &success() const noexcept { return m_success; }
    const std::optional<QString> &warning() const noexcept { return m_warning; }
    const std::optional<QString> &failure() const noexcept { return m_failure; }

    void showSuccess(const QString &text);
    void showWarning(const QString &text);
    void showFailure(std::optional<QString> text);
    void clearSuccess();
    void clearWarning();
    void clearFailure();

signals:
    void changed();

private:
    std::optional<QString> m_success;
    std::optional<QString> m_warning;
    std::optional<QString> m_failure;
    quint64 m_successSerial = 0;
    quint64 m_warningSerial = 0;
};

} // namespace orvo
