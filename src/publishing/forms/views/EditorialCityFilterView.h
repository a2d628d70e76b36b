#pragma once

#include <QWidget>

class QLineEdit;
class QVBoxLayout;

namespace orvo {

class EditorialCityFilter;

// The shortlist's city filter panel (shown in a popover under the
// shortlist's city button): "Based in", the search field, the failure row,
// up to ten choices and "[ ALL CITIES ]". It loads the cities when shown.
class EditorialCityFilterView final : public QWidget
{
    Q_OBJECT

public:
    explicit EditorialCityFilterView(EditorialCityFilter *filter, QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildRows();

    EditorialCityFilter *m_filter;
    QLineEdit *m_search = nullptr;
    QWidget *m_failure = nullptr;
    QVBoxLayout *m_rows = nullptr;
};

} // namespace orvo
