#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

namespace orvo {

// The caption line that opens a record section: the title in capitals on
// the left, a short note (a source, a count) on the right.
class DirectoryRecordSection final : public QWidget
{
    Q_OBJECT

public:
    DirectoryRecordSection(const QString &title, const QString &source, QWidget *parent = nullptr);
    QLabel *titleLabel() const { return m_title; }
    QLabel *sourceLabel() const { return m_source; }

private:
    QLabel *m_title = nullptr;
    QLabel *m_source = nullptr;
};

// A section whose content shows only after a click on its caption line; it
// starts closed. The chevron points down while closed and up while open.
class DirectoryRecordDisclosure final : public QWidget
{
    Q_OBJECT

public:
    DirectoryRecordDisclosure(const QString &title, QWidget *content, QWidget *parent = nullptr);
    bool isExpanded() const noexcept { return m_expanded; }
    QPushButton *captionButton() const { return m_caption; }
    QWidget *content() const { return m_content; }

private:
    void apply();

    bool m_expanded = false;
    QPushButton *m_caption = nullptr;
    QWidget *m_content = nullptr;
};

// One labelled fact: a 96-point label column in capitals, the value on the
// right, aligned to the trailing edge.
class DirectoryRecordRow final : public QWidget
{
    Q_OBJECT

public:
    DirectoryRecordRow(const QString &label, QWidget *value, QWidget *parent = nullptr);
    // A row whose value is plain selectable text.
    static DirectoryRecordRow *text(const QString &label, const QString &value, QWidget *parent = nullptr);
    QLabel *labelView() const { return m_label; }
    QWidget *value() const { return m_value; }

private:
    QLabel *m_label = nullptr;
    QWidget *m_value = nullptr;
};

// A social profile's address from a handle and the platform's host: a full
// http(s) address on that host (with or without "www.") as it is; else the
// handle without leading "@", letters, digits, ".", "_" and "-" only, as
// "https://<host>/@<handle>". None otherwise.
std::optional<QUrl> socialProfileURL(const QString &handle, const QString &host);

// A record row for a social profile: the handle as a link when a profile
// address is known, plain selectable text otherwise. The handle shows as passed.
class DirectorySocialRow final : public QWidget
{
    Q_OBJECT

public:
    DirectorySocialRow(const QString &label, const QString &handle, std::optional<QUrl> destination,
                       QWidget *parent = nullptr);
    // The profile form: the address derived from the handle and the host.
    static DirectorySocialRow *profile(const QString &label, const QString &handle, const QString &host,
                                       QWidget *parent = nullptr);
    const std::optional<QUrl> &destination() const noexcept { return m_destination; }
    QWidget *valueView() const { return m_value; }

private:
    std::optional<QUrl> m_destination;
    QWidget *m_value = nullptr;
};

} // namespace orvo
