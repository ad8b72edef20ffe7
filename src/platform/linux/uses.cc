#include "platform/linux/uses.h"

namespace plat {

std::string said(const device_use& f) {
  switch (f.r) {
    case rel::partition:
      return "its partition " + f.name + " is " + f.use;
    case rel::whole:
      return "its whole disk " + f.name + " is " + f.use;
    case rel::self:
      break;
  }
  return f.use;
}

std::string said_of(const std::string& lead, const device_use& f) {
  switch (f.r) {
    case rel::partition:
      return lead + ", whose partition " + f.name + " is " + f.use;
    case rel::whole:
      return lead + ", whose whole disk " + f.name + " is " + f.use;
    case rel::self:
      break;
  }
  return lead + ", which is " + f.use;
}

std::string busy(const std::string& e) {
  return "in use by the system or another program (it cannot be opened exclusively: " + e + ")";
}

}  // namespace plat
