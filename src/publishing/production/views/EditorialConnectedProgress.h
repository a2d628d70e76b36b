#pragma once

#include "publishing/production/EditorialProduction.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QHBoxLayout;

namespace orvo {

class ProductionStripCell;

// A Story's production groups as a strip of equal cells joined by connector
// lines: symbol, status mark and name per cell. Pressing a cell hands its
// group to the host; while dormant, it opens the cell's explanation instead.
// Everything but keyboard focus belongs to the host.
class EditorialConnectedProgress final : public QWidget
{
    Q_OBJECT

public:
    using Activate = std::function<void(const EditorialProductionGroup &)>;

    explicit EditorialConnectedProgress(QWidget *parent = nullptr);
    ~EditorialConnectedProgress() override;

    void setGroups(const QList<EditorialProductionGroup> &groups);
    void setSelected(const std::optional<QString> &groupId);
    void setCompact(bool compact);
    // Leaving or entering the dormant form closes an open explanation.
    void setDormant(bool dormant, const QString &message);
    void setActivate(Activate activate) { m_activate = std::move(activate); }
    // The cell whose explanation is open (written by the strip, shown by it).
    const std::optional<QString> &commissionHint() const noexcept { return m_hint; }
    void setCommissionHint(const std::optional<QString> &groupId);

    const QList<EditorialProductionGroup> &groups() const noexcept { return m_groups; }
    const std::optional<QString> &selected() const noexcept { return m_selected; }
    bool compact() const noexcept { return m_compact; }
    bool dormant() const noexcept { return m_dormant; }
    const QString &dormantMessage() const noexcept { return m_message; }
    std::optional<QString> focusedGroup() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void commissionHintChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ProductionStripCell;
    void rebuild();
    void pressed(const EditorialProductionGroup &group);
    void showExplanation();

    QList<EditorialProductionGroup> m_groups;
    std::optional<QString> m_selected;
    bool m_compact = false;
    bool m_dormant = false;
    QString m_message;
    std::optional<QString> m_hint;
    Activate m_activate;
    QHBoxLayout *m_row = nullptr;
    QList<ProductionStripCell *> m_cells;
    QFrame *m_explanation = nullptr;
};

} // namespace orvo
