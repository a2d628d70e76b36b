#pragma once

#include <QAbstractButton>
#include <QWidget>

class QLineEdit;
class QScrollArea;

namespace orvo {

// A capsule filter toggle: its title upper-cased in the monospaced face; the
// green wash with a thin green outline while selected, the fill otherwise.
// It never changes its own selection: the owner sets it after a press.
class DeskFilterChip final : public QAbstractButton
{
    Q_OBJECT

public:
    DeskFilterChip(const QString &title, bool selected, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool isSelected() const noexcept { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    bool m_selected;
};

// The bar that heads a list: a magnifying glass, a borderless search field
// that writes the page's query at every keystroke, and the page's filters,
// scrolled sideways when they do not fit beside a field of 120 points; a
// divider under it. 44 points high. The Directory's pages and the editorial
// desk's pages head their lists with it.
class DeskSearchToolbar final : public QWidget
{
    Q_OBJECT

public:
    DeskSearchToolbar(const QString &placeholder, QWidget *filters, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QWidget *filters() const { return m_filters; }
    // True while the filters sit in their sideways scroll.
    bool filtersScroll() const;
    // Shows the query without writing it back.
    void setQuery(const QString &query);
    // The editorial desk's look: the glass and field in a rounded box 80 to
    // 260 points wide and at least 27 high, on the inset fill.
    void setRoundedField();
    bool roundedField() const noexcept { return m_rounded; }
    QWidget *searchBox() const { return m_searchBox; }
    // A clear button after the field while it holds text, named "Clear
    // search": it empties the field and writes the empty query.
    void showClearButton();
    QAbstractButton *clearButton() const { return m_clear; }
    // The bar never asks for room for its filters: they scroll instead.
    QSize minimumSizeHint() const override;

signals:
    void queryEdited(const QString &query);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QSize filtersSize() const;
    void fitFilters();
    void followFieldInTabOrder();

    QLineEdit *m_field = nullptr;
    QWidget *m_searchBox = nullptr;
    QAbstractButton *m_clear = nullptr;
    bool m_rounded = false;
    QWidget *m_filters = nullptr;
    QScrollArea *m_filterScroll = nullptr;
};

} // namespace orvo
