#pragma once

#include <QLineEdit>

namespace florasta::query {

// The search edit of one field: a click (the two name fields) or a double-click (the others)
// picks the field, and Enter is the keyboard's way to the same.
class SearchEdit : public QLineEdit {
    Q_OBJECT

public:
    SearchEdit(int field, QWidget *parent);

    int field() const { return m_field; }
    // Size, shape and apertures show their text in capitals, as they are searched.
    void setShowsCapitals();

signals:
    void picked(int field, bool fromKeyboard);
    void entered();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool picksOnClick() const;

    int m_field;
};

} // namespace florasta::query
