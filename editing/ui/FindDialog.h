#pragma once

#include "richtext/TextFind.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace lrvzq::editing {

// The find dialog of the editor (modeless): search text, direction Up/Down, Match case,
// Whole word. Each "Find next" asks the owner to search once.
class FindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindDialog(QWidget *parent = nullptr);

    QString findText() const;
    RichText::FindOptions options() const;
    void setFindText(const QString &text);
    void loadTexts();

    QLineEdit *textEdit;
    QRadioButton *upButton;
    QRadioButton *downButton;
    QCheckBox *matchCaseBox;
    QCheckBox *wholeWordBox;
    QPushButton *findNextButton;
    QPushButton *cancelButton;

signals:
    void findRequested(const QString &text, lrvzq::RichText::FindOptions options);
};

} // namespace lrvzq::editing
