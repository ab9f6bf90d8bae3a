#include <gtest/gtest.h>

#include "lan/addresses.hpp"

namespace dezavu::lan {
namespace {

TEST(LocalAddresses, ParsesCandidates) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"192.168.1.10(Preferred)", "192.168.1.10"},
      {"  . . . : 10.0.0.7", std::nullopt},  // the first run of digits and dots is ". . ." -> not four numbers
      {"addr 010.001.002.003 x", "10.1.2.3"},
      {"1.2.3.4.5", std::nullopt},
      {"256.1.1.1", std::nullopt},
      {"1.2.3.1000", std::nullopt},
      {"169.254.12.3", std::nullopt},
      {"127.0.0.1", std::nullopt},
      {"0.0.0.0", std::nullopt},
      {"239.1.2.3", std::nullopt},
      {"224.0.0.1", std::nullopt},
      {"172.32.0.1", "172.32.0.1"},
      {"192.169.0.1", "192.169.0.1"},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_ipv4_candidate(c.text), c.expected) << c.text;
}

TEST(LocalAddresses, OctetsAndUniqueness) {
  EXPECT_EQ(parse_ipv4_octets("10.x.300.7"), (std::vector<int>{10, 7}));
  std::vector<std::string> list;
  for (const char* t : {" a ", "A", "", "  ", "b"}) push_unique(list, t);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
}

TEST(LocalAddresses, OrdersPrimaryThenPrivateThenOthers) {
  EXPECT_EQ(order_local_addresses(std::nullopt, {"172.20.0.5", "203.0.113.5", "192.168.0.2"}),
            (std::vector<std::string>{"172.20.0.5", "192.168.0.2", "203.0.113.5"}));
  // The route's address comes first even when public, and is not repeated.
  EXPECT_EQ(order_local_addresses("203.0.113.5", {"10.0.0.1", "203.0.113.5", "172.32.0.1"}),
            (std::vector<std::string>{"203.0.113.5", "10.0.0.1", "172.32.0.1"}));
  EXPECT_TRUE(order_local_addresses(std::nullopt, {}).empty());
}

TEST(LocalAddresses, CacheReusesAResultForThirtySeconds) {
  LocalIpCache cache;
  int runs = 0;
  std::vector<std::string> next = {"10.0.0.1"};
  auto discover = [&] {
    ++runs;
    return next;
  };
  EXPECT_EQ(cache.get(1'000, discover), next);
  next = {"10.0.0.2"};
  EXPECT_EQ(cache.get(30'999, discover), (std::vector<std::string>{"10.0.0.1"}));
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(cache.get(31'000, discover), (std::vector<std::string>{"10.0.0.2"}));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(cache.get(500, discover), (std::vector<std::string>{"10.0.0.2"}));  // a clock that went back
  EXPECT_EQ(runs, 2);
}

TEST(LocalAddresses, EmptyResultIsNeverServedAndPoisonBypassesTheCache) {
  LocalIpCache cache;
  int runs = 0;
  auto none = [&] {
    ++runs;
    return std::vector<std::string>{};
  };
  cache.get(1'000, none);
  cache.get(1'001, none);
  EXPECT_EQ(runs, 2);

  LocalIpCache poisoned;
  poisoned.poison_for_tests();
  auto some = [&] {
    ++runs;
    return std::vector<std::string>{"10.0.0.1"};
  };
  poisoned.get(1'000, some);
  EXPECT_EQ(poisoned.get(1'001, some), (std::vector<std::string>{"10.0.0.1"}));
  EXPECT_EQ(runs, 4);
}

TEST(LocalAddresses, RealDiscoveryListsOnlyUsableAddresses) {
  for (const auto& a : local_ipv4_addresses()) {
    EXPECT_EQ(parse_ipv4_candidate(a), a);
  }
}

TEST(LocalAddresses, PinnedListIsAnsweredAsGivenUntilCleared) {
  set_local_addresses_override({"127.0.0.3", "127.0.0.4"});
  EXPECT_EQ(local_ipv4_addresses(), (std::vector<std::string>{"127.0.0.3", "127.0.0.4"}));
  set_local_addresses_override({});
  for (const auto& a : local_ipv4_addresses()) EXPECT_EQ(parse_ipv4_candidate(a), a);
}

}  // namespace
}  // namespace dezavu::lan
