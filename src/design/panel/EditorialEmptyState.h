#pragma once

#include <QString>
#include <QWidget>

class QLabel;

namespace orvo {

// The empty-state block of the editorial screens: a symbol, a title and a
// centred detail in one stack, as wide as offered and at least 210 points high.
class EditorialEmptyState final : public QWidget
{
    Q_OBJECT

public:
    EditorialEmptyState(const QString &title, const QString &detail, const QString &icon, QWidget *parent = nullptr);

    QString title() const;
    QString detail() const;
    QLabel *titleLabel() const noexcept { return m_title; }
    QLabel *detailLabel() const noexcept { return m_detail; }

private:
    QLabel *m_title = nullptr;
    QLabel *m_detail = nullptr;
};

} // namespace orvo
