/*
 * Inert defaults for the scrolling, grid-hit and mouse hooks, which a view or editor may leave
 * unoverridden.
 */
#include "controller/HostedEditor.h"

#include <QPoint>
#include <QSize>

void CEditorHost::SetScrollSizes(QSize total, QSize step) {}

void CEditorHost::SetScrollSizes(QSize total)
{
    // Dispatches virtually, so a view that overrides the two-argument form receives this call too.
    SetScrollSizes(total, QSize(1, 1));
}

QPoint CEditorHost::ScrollPosition() const
{
    return {};
}

int CEditorHost::GridRowAt(AuxGrid grid, QPoint point) const
{
    return -1;
}

void CHostedEditor::OnLButtonUp(unsigned flags, QPoint point) {}
void CHostedEditor::OnRButtonDown(unsigned flags, QPoint point) {}
void CHostedEditor::OnMouseMove(unsigned flags, QPoint point) {}
void CHostedEditor::OnLButtonDblClk(unsigned flags, QPoint point) {}
