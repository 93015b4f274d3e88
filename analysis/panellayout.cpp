/*
 * Computes the panel's control rectangles in place. Each step reads sizes and places set by the
 * steps before it, or kept from the previous layout, so the steps must run in this order. The
 * header strip is placed first, the filter bar is chained leftward from the search image, the
 * buttons are stacked downward from the first, and the content area fills the rest.
 */
#include "analysis/panellayout.h"

namespace qv::analysis {

namespace {

// Moves a control; a negative size cannot be set, and the control stays where it was.
void place(QRectF &rect, double left, double top, double width, double height)
{
    // Example: a panel 20 twips wide gives imgHx a width of 20 - 30 = -10, so imgHx keeps its old
    // rectangle and the later steps read that.
    if (width < 0 || height < 0)
        return;
    rect = QRectF(left, top, width, height);
}

void moveTo(QRectF &rect, double left, double top) { rect.moveTo(left, top); }

} // namespace

void LayOutAnalysisPanel(PanelGeometry &g, double w, double h, double widthFactor)
{
    place(g.imgHx, 10, 0, w - 30, 395);
    // Everything in the strip is centred vertically against this height.
    const double strip = g.imgHx.height();
    moveTo(g.lblJYFX, 90 * widthFactor, (strip - g.lblJYFX.height()) / 2);
    moveTo(g.imgSearch, g.imgHx.width() - g.imgSearch.width() - 120 * widthFactor, (strip - g.imgSearch.height()) / 2);
    // The filter bar from right to left; hidden lists and labels keep their room.
    moveTo(g.cboDX, g.imgSearch.left() - g.cboDX.width() - 50, (strip - g.cboDX.height()) / 2);
    moveTo(g.lblDX, g.cboDX.left() - g.lblDX.width() - 50, g.lblJYFX.top());
    moveTo(g.cboDJ, g.lblDX.left() - g.cboDJ.width() - 50, g.cboDX.top());
    moveTo(g.lblDJ, g.cboDJ.left() - g.lblDJ.width() - 50, g.lblJYFX.top());
    moveTo(g.cboSJ, g.lblDJ.left() - g.cboSJ.width() - 50, g.cboDX.top());
    moveTo(g.lblSJ, g.cboSJ.left() - g.lblSJ.width() - 50, g.lblJYFX.top());

    for (int i = 0; i < int(g.picWork.size()); ++i) {
        if (i == 0) {
            // The first button's width scales with widthFactor (2070 twips at factor 1). Each
            // later button copies its size and sits 15 twips below the one above.
            place(g.picWork[0], 60 * widthFactor, strip + 150, 2070 * widthFactor, 345);
        } else {
            const QRectF &above = g.picWork[i - 1];
            place(g.picWork[i], above.left(), above.top() + above.height() + 15, above.width(), above.height());
        }
        // lblWork is placed in its button's coordinates, so its left of 90 does not scale.
        moveTo(g.lblWork[i], 90, (g.picWork[i].height() - g.lblWork[i].height()) / 2);
    }

    moveTo(g.picNopic, g.picWork[0].left() + g.picWork[0].width() + 15, g.picWork[0].top());
    // Uses the place set on the line before and keeps a 120-twip margin to the panel's right and
    // bottom edges.
    place(g.picNopic, g.picNopic.left(), g.picNopic.top(), w - g.picNopic.left() - 120, h - g.picNopic.top() - 120);
    moveTo(g.lblNoData, (g.picNopic.width() - g.lblNoData.width()) / 2, (g.picNopic.height() - g.lblNoData.height()) / 2);
    place(g.MSChart, 120, 120, g.picNopic.width() - 240, g.picNopic.height() - 240);
    place(g.fpSpread, 0, 0, g.picNopic.width(), 1695);
    const double column = g.fpSpread.width() / 3 - 15;
    // A grid narrower than 45 twips would give a negative column (45 / 3 - 15 = 0), so the
    // previous column width stays.
    if (column >= 0)
        g.fpSpreadColWidth = column;
}

} // namespace qv::analysis
