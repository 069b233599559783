#pragma once

#include "platform/TableViewCell.h"

#include <functional>

class Button;
class ImageView;
class Label;
class View;

// A row of the older discovery screen, from the interface file "ListMachineCell": the purifier's
// name and id, and an item button that acts on the row (a tap on the row itself does nothing).
class ListMachineCell : public TableViewCell
{
    Q_OBJECT

public:
    explicit ListMachineCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
        QWidget *parent = nullptr);

    // A cell built from its interface file, or none when the file is missing.
    static ListMachineCell *fromInterfaceFile(QObject *owner);

    static inline const QColor kTextColor = QColor(114, 113, 113);
    static constexpr double kEditingSeconds = 0.5;

    bool checked() const { return m_checked; }
    void setChecked(bool checked);
    void setEditing(bool editing, bool animated) override;

    View *myContentView() const { return m_myContentView; }
    ImageView *myIconImageView() const { return m_myIconImageView; }
    Label *myNameTextView() const { return m_myNameTextView; }
    Label *modelLabel() const { return m_modelLabel; }
    ImageView *statusImage() const { return m_statusImage; }
    Button *editButton() const { return m_editButton; }
    ImageView *checkMarkImageView() const { return m_checkMarkImageView; }

    std::function<void()> onDeleteClick;
    std::function<void()> onItemClick;

    void onItemButtonClick();
    void onDeleteButtonClick();

private:
    bool m_checked = false;
    View *m_myContentView = nullptr;
    ImageView *m_myIconImageView = nullptr;
    Label *m_myNameTextView = nullptr;
    Label *m_modelLabel = nullptr;
    ImageView *m_statusImage = nullptr;
    Button *m_editButton = nullptr;
    Button *m_itemButton = nullptr;
    ImageView *m_checkMarkImageView = nullptr;
};
