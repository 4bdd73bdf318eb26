#pragma once

#include <QIcon>

class TAbacusNode;

// The explorer's pictures: one per folder kind, each with a variant for a folder with factors
// of its own, and one per subject type for the lines the explorer shows. Image N is drawn while
// a tree node is not selected, image N + 1 while it is.
class TExplorerImages
{
public:
    // The folder kinds times these pictures each: closed and open, with and without factors.
    static constexpr int ImagesPerKind = 4;
    static constexpr int KindCount = 3;
    // The first line picture; a line's is this plus twice its subject's type.
    static constexpr int FirstLineImage = 12;
    static constexpr int SubjectTypeCount = 6;
    static constexpr int ImageCount = FirstLineImage + 2 * SubjectTypeCount;

    // A folder's image: its kind times 4, plus 2 when it has factors; a line's: its subject
    // type times 2 plus 12; -1 for any other node.
    static int ImageIndex(TAbacusNode* Node);
    // The icon of an image and its selected variant, made once.
    static const QIcon& Icon(int ImageIndex);
};
