/*
 * Describes the crossfeed to the host as two plug-ins made from one class, whose retained_ flag
 * picks the identity strings and is passed on to NewProcessor, so description and processing stay
 * matched.
 */
#include "sondrel/classes.h"

#include <string>

#include "sondrel/processor.h"

namespace sondrel::crossfeed {

zarnek::plugin::Info Sondrel::GetInfo() const {
  zarnek::plugin::Info info;
  // Only the suffix keeps the two IDs apart.
  info.id = std::string(kClassIDPrefix) + (retained_ ? ".sondrel.retained" : ".sondrel");
  info.name = retained_ ? "Sondrel (Retained)" : "Sondrel";
  info.version = SONDREL_VERSION;
  info.vendor = retained_ ? "Tarsolet" : "Velloran";
  info.category = "Fx|Spatial";
  return info;
}

std::unique_ptr<zarnek::plugin::Processor> Sondrel::CreateProcessor() const {
  return NewProcessor(retained_);
}

std::shared_ptr<const zarnek::plugin::Plugin> StandardClass() {
  return std::make_shared<Sondrel>(false);
}

std::shared_ptr<const zarnek::plugin::Plugin> RetainedClass() {
  return std::make_shared<Sondrel>(true);
}

}  // namespace sondrel::crossfeed
