#pragma once

#include "platform/TableViewCell.h"

class ImageView;
class Label;

// The one row of the access-point tutorial: a text over the tall tutorial picture, from the
// interface file "CreateMachineItemCell".
class CreateMachineItemCell : public TableViewCell
{
    Q_OBJECT

public:
    explicit CreateMachineItemCell(QWidget *parent = nullptr);

    // A cell built from its interface file, or none when the file is missing.
    static CreateMachineItemCell *fromInterfaceFile(QObject *owner);

    Label *myTextLabel() const { return m_myTextLabel; }
    ImageView *myImageView() const { return m_myImageView; }

private:
    Label *m_myTextLabel = nullptr;
    ImageView *m_myImageView = nullptr;
};
