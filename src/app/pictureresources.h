// Where the program keeps its pictures among its resources
// (src/CMakeLists.txt puts them there): each encoded picture under
// ":/pictures/", and its vector source, for drawing it at other scales,
// under ":/vectors/" by the same name: an SVG twin for a JPEG picture
// (":/pictures/emif03-sim.jpg" has ":/vectors/emif03-sim.svg"), a large
// PPM rendering for an icon (":/pictures/about-emblem.ico" has
// ":/vectors/about-emblem.ppm").
#pragma once

#include <QString>

namespace zelvanor {

// The resource path of a built-in picture's vector source, for the
// picture's own resource path; empty for a path outside ":/pictures/".
// Whether that source is there is found out when it is first drawn.
QString VectorSourceOf(const QString& pictureResource);

}  // namespace zelvanor
