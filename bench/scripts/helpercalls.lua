-- A function that calls a helper function in a loop, passing it arrays:
-- 200,000 calls of a ten-term inner product.
local function inner(a, b)
  local s = 0.0
  for k = 1, 10 do s = s + a[k] * b[k] end
  return s
end

local function total(a, b, n)
  local s = 0.0
  for _ = 1, n do s = s + inner(a, b) end
  return s
end

local a, b = {}, {}
for k = 1, 10 do
  a[k] = k
  b[k] = 0.5 * k
end
print(string.format("%14.1f", total(a, b, 200000)))
