// The work object of Body::extrusionAlongPath.
#pragma once

#include "construction/path_sweep/sweep_path.h"

namespace Trivolex {

/// The working copy of a start or end profile.
struct SweptProfile {
    SweptProfile(const Body& given, std::vector<int> table) : body(given.copy()), indices(std::move(table)) {}

    bool isPresent() const { return !body.isNull(); }
    const Face* face() const { return body.faceList(); }
    Vector3d normal() const { return face()->plane().normal; }
    int size() const { return face()->edgeCount(); }

    Body body;
    std::vector<int> indices;  ///< the loop index for each index of the morphing map
};

class ExtrusionAlongPathBuilder {
public:
    struct Options {
        bool strict;
        Point3d fixedPoint;
        double scale, twist;
        bool autoMorph;
    };

    /// The profiles have passed checkProfile.
    ExtrusionAlongPathBuilder(SweptProfile start, SweptProfile end, SweepPath path, MorphingMap map,
                              const Options& options)
        : start_(std::move(start)),
          end_(std::move(end)),
          path_(std::move(path)),
          map_(std::move(map)),
          options_(options) {}

    Body build();

private:
    // prepare.cpp
    void orientProfiles();
    void computeAutomaticMap();
    void prepareMap();
    void placeProfiles();
    Transf3d startPlacement() const;
    Transf3d endPlacement() const;

    // sweep.cpp
    void splitMap();
    void copyProfileToVertices();
    void morphTowardEnd();
    void scaleAndTwist();
    void removeFoldingArcPoints();
    Body loft();
    void weldTouchingProfiles(Body& body) const;

    // surfaces.cpp
    void attachSurfaces(Body& body) const;

    // holes.cpp
    void openHoles(Body& body) const;

    bool isMapSplit() const { return !mid_.isNull(); }

    SweptProfile start_, end_;
    SweepPath path_;
    MorphingMap map_;
    Options options_;
    // When the map is split, the shape of all inner profiles and the maps that lead to, along and from them.
    Body mid_;
    MorphingMap startToMid_, midMap_, midToEnd_;
};

}  // namespace Trivolex
