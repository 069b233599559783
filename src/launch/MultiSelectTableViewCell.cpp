#include "launch/MultiSelectTableViewCell.h"

#include "platform/Bundle.h"
#include "platform/ImageView.h"
#include "platform/Label.h"

#include <cmath>

namespace {
constexpr qreal indicatorSize = 22;
const QColor markedTint(223, 230, 250);
} // namespace

MultiSelectTableViewCell::MultiSelectTableViewCell(
    Style style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    m_selectedIndicator = new ImageView(contentView());
    m_selectedIndicator->setFrame(QRectF(-indicatorSize, 0, indicatorSize, indicatorSize));
    applyLook();
}

void MultiSelectTableViewCell::setChecked(bool checked)
{
    m_checked = checked;
    applyLook();
}

void MultiSelectTableViewCell::changeMSelectedState()
{
    m_checked = !m_checked;
    layoutSubviews();
}

void MultiSelectTableViewCell::setEditing(bool editing, bool animated)
{
    TableViewCell::setEditing(editing, animated);
}

void MultiSelectTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // Kept vertically centred as the row's height changes.
    const qreal y = std::floor(std::abs(frame().height() - indicatorSize) / 2);
    m_selectedIndicator->setFrame(QRectF(-indicatorSize, y, indicatorSize, indicatorSize));
    applyLook();
}

void MultiSelectTableViewCell::applyLook()
{
    setBackgroundColor(m_checked && isEditing() ? markedTint : QColor(Qt::transparent));
    textLabel()->setTextColor(m_checked ? QColor(Qt::black) : QColor(128, 128, 128));
    m_selectedIndicator->setImage(Bundle::imageNamed(
        m_checked ? QStringLiteral("device_list_checkbox_checked") : QStringLiteral("device_list_checkbox")));
    // Setting the accessory lays the row out again: only a change may do that.
    const Accessory accessory = m_checked ? Accessory::Checkmark : Accessory::None;
    if (accessoryType() != accessory)
        setAccessoryType(accessory);
}
