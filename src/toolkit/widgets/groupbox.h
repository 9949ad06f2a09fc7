// A framed container: an etched frame with its caption set into the top
// edge; its elements are placed in its own coordinates.
#pragma once

#include "toolkit/widgets/surface.h"

namespace zelvanor {

class TGroupBox : public TSurface {
    Q_OBJECT

public:
    TGroupBox(const TPageElement& element, QWidget* parent, const TScale& scale = {});

    const TPageElement& Element() const { return element_; }

protected:
    void PaintBackground(QPainter& painter) override;

private:
    const TPageElement& element_;
};

}  // namespace zelvanor
