#pragma once

#include "platform/TableViewCell.h"

class ImageView;
class Label;

// A row of the icon editor, from the interface file "ModifyThrIconCell": the room's picture and name.
class ModifyThrIconCell : public TableViewCell
{
    Q_OBJECT

public:
    explicit ModifyThrIconCell(QWidget *parent = nullptr);
    ModifyThrIconCell(Style style, const QString &reuseIdentifier, QWidget *parent = nullptr);

    // The outlets laid out by the interface file; none on a cell built without it.
    Label *myTextLabel() const;
    ImageView *myImageView() const;

    void setSelected(bool selected, bool animated = false) override;
    void awakeFromNib() { }

    // The cell of a freshly loaded "ModifyThrIconCell" file, taken out of the file's root view.
    static ModifyThrIconCell *fromInterfaceFile(QObject *owner);
};
