/*
 * Builds the tutorial row by loading its layout from the interface file, moving it into a new cell
 * and looking up the two views the page fills in.
 */
#include "setup/CreateMachineItemCell.h"

#include "core/ui/ViewUtil.h"
#include "platform/ImageView.h"
#include "platform/InterfaceFile.h"
#include "platform/Label.h"

#include "ui_CreateMachineItemCell.h"

REGISTER_INTERFACE_FILE("CreateMachineItemCell", Ui::CreateMachineItemCell)

CreateMachineItemCell::CreateMachineItemCell(QWidget *parent)
    : TableViewCell(Style::Default, QString(), parent)
{ }

CreateMachineItemCell *CreateMachineItemCell::fromInterfaceFile(QObject *owner)
{
    View *content = ViewUtil::loadXIBLayout(owner, QStringLiteral("CreateMachineItemCell"));
    if (!content)
        return nullptr;
    auto *cell = new CreateMachineItemCell;
    content->setParent(cell->contentView());
    content->setFrame(QRectF(QPointF(0, 0), content->frame().size()));
    // QWidget::setParent() hides a widget, so without this call the row would stay blank.
    content->show();
    cell->m_myTextLabel = outlet<Label>(content, "myTextLabel");
    cell->m_myImageView = outlet<ImageView>(content, "myImageView");
    return cell;
}
