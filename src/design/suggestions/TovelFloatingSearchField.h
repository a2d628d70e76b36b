#pragma once

#include "design/suggestions/SuggestionRules.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace orvo {

class EditorialFieldBox;
class TovelSearchSuggestions;

// A search field with floating suggestions: the text field, a clear button
// (when allowed, while there is text) and a button that opens the list, in
// the editorial field look. The caller owns the query and the choices and acts
// on the id taken; taking one leaves the query as it is.
class TovelFloatingSearchField final : public QWidget
{
    Q_OBJECT

public:
    TovelFloatingSearchField(const QString &placeholder, const QString &label, bool allowsClear,
                             bool opensOnAppear, QWidget *parent = nullptr);

    QString query() const;
    void setQuery(const QString &query);
    void setChoices(QList<TovelSearchSuggestion> choices);
    bool presented() const;
    void setPresented(bool presented);

    // The search row look: the magnifying glass before the text and no
    // button that opens the list (the list opens as the text is typed).
    void useSearchRow();
    bool searchRow() const noexcept { return m_glass != nullptr; }

    QLineEdit *lineEdit() const { return m_edit; }
    QToolButton *clearButton() const { return m_clear; }
    QToolButton *openButton() const { return m_open; }
    TovelSearchSuggestions *suggestions() const { return m_suggestions; }

signals:
    void queryChanged(const QString &query);
    void presentedChanged(bool presented);
    void selected(const QString &id);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void syncClear();

    EditorialFieldBox *m_box = nullptr;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_clear = nullptr;
    QToolButton *m_open = nullptr;
    QLabel *m_glass = nullptr;
    TovelSearchSuggestions *m_suggestions = nullptr;
    bool m_allowsClear = false;
    bool m_opensOnAppear = false;
    bool m_appeared = false;
};

} // namespace orvo
