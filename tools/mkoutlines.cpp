// Writes the map-outline files (the world and its four quadrants) from
// coastlines and boundary polygons given as text:
//
//   L n            a coastline of n points
//   P owner n      a ring of n points of a country or state numbered owner
//
// each point on its own line as "latitude longitude" in degrees. Coastlines
// are kept whole; of the rings only the edges two owners share are kept
// (the borders between countries and between states or provinces), joined
// again into lines.
//
// Usage: mkoutlines INPUT OUTDIR
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/outline_writer.h"

namespace {

using broma::test::OutlineSegment;

// A point to one millionth of a degree, so shared vertices compare equal.
using Key = std::pair<long long, long long>;

Key key(double lat, double lon) {
  return {std::llround(lat * 1e6), std::llround(lon * 1e6)};
}

struct Input {
  std::vector<OutlineSegment> coasts;
  std::map<std::pair<Key, Key>, std::set<int>> edges;  // owners of each edge
  std::map<Key, std::pair<float, float>> points;
};

bool read_points(std::istream& in, int n, std::vector<std::pair<double, double>>& pts) {
  pts.clear();
  for (int i = 0; i < n; ++i) {
    double lat = 0, lon = 0;
    if (!(in >> lat >> lon)) return false;
    pts.emplace_back(lat, lon);
  }
  return true;
}

bool read_input(const char* path, Input& data) {
  std::ifstream in(path);
  if (!in) return false;
  std::string kind;
  std::vector<std::pair<double, double>> pts;
  while (in >> kind) {
    int owner = 0, n = 0;
    if (kind == "C") {  // the number of countries before the states: not needed here
      if (!(in >> n)) return false;
      continue;
    }
    if (kind == "P" && !(in >> owner)) return false;
    if ((kind != "L" && kind != "P") || !(in >> n) || n < 0 || !read_points(in, n, pts))
      return false;
    if (kind == "L") {
      OutlineSegment s;
      for (auto [lat, lon] : pts) {
        s.lat.push_back(static_cast<float>(lat));
        s.lon.push_back(static_cast<float>(lon));
      }
      data.coasts.push_back(std::move(s));
      continue;
    }
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      Key a = key(pts[i].first, pts[i].second), b = key(pts[i + 1].first, pts[i + 1].second);
      if (a == b) continue;
      data.points[a] = {static_cast<float>(pts[i].first), static_cast<float>(pts[i].second)};
      data.points[b] = {static_cast<float>(pts[i + 1].first), static_cast<float>(pts[i + 1].second)};
      if (b < a) std::swap(a, b);
      data.edges[{a, b}].insert(owner);
    }
  }
  return true;
}

// The shared edges joined into lines: from every end first, then the rings.
std::vector<OutlineSegment> borders(const Input& data) {
  std::map<Key, std::vector<Key>> adj;
  for (const auto& [e, owners] : data.edges) {
    if (owners.size() < 2) continue;
    adj[e.first].push_back(e.second);
    adj[e.second].push_back(e.first);
  }
  std::set<std::pair<Key, Key>> used;
  const auto take = [&](Key a, Key b) { return used.insert(a < b ? std::pair{a, b} : std::pair{b, a}).second; };
  std::vector<OutlineSegment> out;
  const auto walk = [&](Key start) {
    for (const Key& next : adj[start]) {
      if (!take(start, next)) continue;
      OutlineSegment s;
      const auto add = [&](const Key& k) {
        const auto& p = data.points.at(k);
        s.lat.push_back(p.first);
        s.lon.push_back(p.second);
      };
      add(start);
      Key prev = start, cur = next;
      add(cur);
      for (bool more = true; more && adj[cur].size() == 2;) {
        more = false;
        for (const Key& k : adj[cur]) {
          if (k == prev || !take(cur, k)) continue;
          prev = cur;
          cur = k;
          add(cur);
          more = true;
          break;
        }
      }
      out.push_back(std::move(s));
    }
  };
  for (const auto& [k, n] : adj)
    if (n.size() != 2) walk(k);
  for (const auto& [k, n] : adj) walk(k);
  return out;
}

struct Quadrant {
  const char* name;
  bool north, west;
};

bool reaches(const OutlineSegment& s, const Quadrant& q) {
  bool lat = false, lon = false;
  for (float v : s.lat) lat |= q.north ? v >= 0.0f : v <= 0.0f;
  for (float v : s.lon) lon |= q.west ? v <= 0.0f : v >= 0.0f;
  return lat && lon;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mkoutlines INPUT OUTDIR\n";
    return 2;
  }
  Input data;
  if (!read_input(argv[1], data)) {
    std::cerr << "mkoutlines: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::vector<OutlineSegment> all = data.coasts;
  for (OutlineSegment& s : borders(data)) all.push_back(std::move(s));
  const std::string dir = argv[2];
  if (!broma::test::save_outline(dir + "/hipowo.cia", broma::test::outline_words(all))) {
    std::cerr << "mkoutlines: cannot write " << dir << "/hipowo.cia\n";
    return 1;
  }
  for (const Quadrant& q : {Quadrant{"hiponw.cia", true, true}, Quadrant{"hipone.cia", true, false},
                            Quadrant{"hiposw.cia", false, true}, Quadrant{"hipose.cia", false, false}}) {
    std::vector<OutlineSegment> part;
    for (const OutlineSegment& s : all)
      if (reaches(s, q)) part.push_back(s);
    if (!broma::test::save_outline(dir + "/" + q.name, broma::test::outline_words(part))) {
      std::cerr << "mkoutlines: cannot write " << dir << "/" << q.name << "\n";
      return 1;
    }
  }
  return 0;
}
