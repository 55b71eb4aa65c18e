// Reads pairs of .properties files with java.util.Properties (as UTF-8) and reports every key
// whose value differs between the two files of a pair. Exit status 0 when all pairs agree.
//
//   java PropertiesEqual.java original written [original written ...]

import java.io.IOException;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Properties;
import java.util.TreeSet;

public class PropertiesEqual {
    static Properties load(String path) throws IOException {
        Properties properties = new Properties();
        try (Reader reader = Files.newBufferedReader(Path.of(path), StandardCharsets.UTF_8)) {
            properties.load(reader);
        }
        return properties;
    }

    public static void main(String[] args) throws IOException {
        boolean same = true;
        for (int i = 0; i + 1 < args.length; i += 2) {
            Properties original = load(args[i]);
            Properties written = load(args[i + 1]);
            TreeSet<String> keys = new TreeSet<>(original.stringPropertyNames());
            keys.addAll(written.stringPropertyNames());
            for (String key : keys) {
                String before = original.getProperty(key);
                String after = written.getProperty(key);
                if (before == null || !before.equals(after)) {
                    System.out.println(args[i] + ": [" + key + "] " + before + " -> " + after);
                    same = false;
                }
            }
        }
        System.exit(same ? 0 : 1);
    }
}
