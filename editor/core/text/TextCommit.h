#pragma once
// Rendering a placed text into its document's picture.

class ImageDocumentModel;
class FloatingTextItem;
class TextRasterizer;

// Takes the text item out of the document and renders it into the picture
// where it lies, a floating piece merged first, as one undo step. False,
// with the picture and the history as they were, when the text cannot be
// rendered or lies wholly outside the picture.
bool CommitText(ImageDocumentModel& model, FloatingTextItem& item, TextRasterizer& rasterizer);
