local s = 0.0
for i = 1, 10000000 do s = s + 0.5 end
print(string.format("%14.1f", s))
