#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class QTextLayout;

namespace orvo {

// One fact of a fact list: the label, the value, and the fallback shown when
// the value is blank.
struct LORFact
{
    QString label;
    std::optional<QString> value;
    std::optional<QString> fallback;

    friend bool operator==(const LORFact &, const LORFact &) = default;
};

// A column of facts painted in one widget, each drawn as a `LORFactRow`
// (the hairline above it, the upper-cased caption, the value wrapping to the
// right); a fact with nothing to show takes no space. Long lists cost one
// widget rather than a layout of labels. A value's text can be selected with
// the pointer and copied, as a row's can.
class LORFactList final : public QWidget
{
    Q_OBJECT

public:
    explicit LORFactList(QWidget *parent = nullptr);
    ~LORFactList() override;

    void setFacts(const QList<LORFact> &facts);
    const QList<LORFact> &facts() const { return m_facts; }
    // The facts shown, as "label: text" (the label as given).
    QStringList shownRows() const;
    // The selected text of a value, empty when nothing is selected.
    QString selectedText() const;
    // Selects `length` characters of the shown row's value from `start`.
    void selectInRow(int row, int start, int length);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Row;

    void layOut(int width) const;
    static void measure(Row &row);
    static void breakAtWidth(Row &row);
    static int longestWord(Row &row);
    // The shown row and the position in its value under `point`, -1 when none.
    std::pair<int, int> hit(QPointF point) const;
    void copySelection() const;

    QList<LORFact> m_facts;
    mutable std::vector<std::unique_ptr<Row>> m_rows;
    mutable int m_laidOutWidth = -1;
    mutable int m_height = 0;
    int m_selectionRow = -1;
    int m_anchor = 0;
    int m_cursor = 0;
};

} // namespace orvo
