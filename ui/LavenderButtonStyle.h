#pragma once

#include "FlatButtonStyle.h"
#include "SharedProxyStyle.h"

// The dialogs' lavender buttons: a light lavender blue face, a thin border, a thick black
// one on the default button and a sunken one while held down, whatever the desktop's
// style. The face and the border are laid on whole device pixels: at a scale that puts a
// button's edge between two pixels (1.5, say) a border drawn where the layout puts it
// would be smeared into a grey seam along that edge.
class LavenderButtonStyle : public SharedProxyStyle<LavenderButtonStyle, FlatButtonStyle>
{
    Q_OBJECT

protected:
    void drawBevel(const QStyleOption *option, QPainter *painter) const override;
    int borderWidth(const QStyleOption *option) const override;
    // The default button's border is all these buttons show of the focus.
    bool drawsFocusFrame() const override { return false; }

private:
    friend class SharedProxyStyle<LavenderButtonStyle, FlatButtonStyle>;
    explicit LavenderButtonStyle(QStyle *base);
};
